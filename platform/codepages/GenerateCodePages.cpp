// Build-time tool: writes the byte-to-character table of every EBCDIC code page the program
// decodes, asking the system's iconv for each byte 0 to 255, so that no table is typed by hand.
// Usage: GenerateCodePages <output file>. Fails (non-zero exit, a message) when iconv lacks a
// page; a byte iconv cannot convert becomes U+FFFD.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

namespace {

struct Page {
    int number;
    const char* iconvName;
};

// Ascending by number: the program looks pages up in this order.
constexpr Page kPages[] = {
    {37, "IBM037"},    {273, "IBM273"},   {277, "IBM277"},   {278, "IBM278"},   {280, "IBM280"},
    {284, "IBM284"},   {285, "IBM285"},   {297, "IBM297"},   {500, "IBM500"},   {870, "IBM870"},
    {871, "IBM871"},   {1025, "IBM1025"}, {1026, "IBM1026"}, {1047, "IBM1047"}, {1140, "IBM1140"},
    {1141, "IBM1141"}, {1142, "IBM1142"}, {1143, "IBM1143"}, {1144, "IBM1144"}, {1145, "IBM1145"},
    {1146, "IBM1146"}, {1147, "IBM1147"}, {1148, "IBM1148"}, {1149, "IBM1149"}, {1153, "IBM1153"},
    {1154, "IBM1154"}, {1155, "IBM1155"},
};

// The character of one byte, or U+FFFD when iconv cannot convert it or gives more than one.
std::uint32_t ConvertByte(iconv_t converter, unsigned char byte) {
    iconv(converter, nullptr, nullptr, nullptr, nullptr); // back to the initial state
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[8] = {};
    char* inPointer = in;
    char* outPointer = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    const std::size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0 || sizeof out - outLeft != 4)
        return 0xFFFD;
    // UTF-32BE: the code point, most significant byte first.
    const std::uint32_t code = (std::uint32_t(out[0]) << 24) | (std::uint32_t(out[1]) << 16) |
                               (std::uint32_t(out[2]) << 8) | std::uint32_t(out[3]);
    // The tables hold one UTF-16 unit a byte: anything outside the first plane is not kept.
    return code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF) ? 0xFFFD : code;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: GenerateCodePages <output file>\n";
        return 2;
    }
    std::string text = "// Made at build time by GenerateCodePages from the system's iconv.\n";
    for (const Page& page : kPages) {
        iconv_t converter = iconv_open("UTF-32BE", page.iconvName);
        if (converter == reinterpret_cast<iconv_t>(-1)) {
            std::cerr << "GenerateCodePages: iconv has no code page " << page.iconvName << " ("
                      << std::strerror(errno) << "); install the gconv modules of the C library\n";
            return 1;
        }
        int unconverted = 0;
        text += "{" + std::to_string(page.number) + ", {";
        for (int byte = 0; byte < 256; ++byte) {
            const std::uint32_t code = ConvertByte(converter, static_cast<unsigned char>(byte));
            if (code == 0xFFFD)
                ++unconverted;
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(code));
            text += (byte % 16 == 0) ? "\n    " : " ";
            text += hex;
            text += ",";
        }
        text += "}},\n";
        iconv_close(converter);
        if (unconverted > 0)
            std::cerr << "GenerateCodePages: " << page.iconvName << ": " << unconverted
                      << " bytes without a character, kept as U+FFFD\n";
    }
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        std::cerr << "GenerateCodePages: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
