/*
 * Builds the record kinds of a copybook layout: which elements belong to each kind, which field is
 * the key, and which key values, taken from 88 levels, select the kind. Without kindFrom every 01
 * level becomes a kind; with it, each alternative of the named REDEFINES groups does. Both ways
 * first settle on a key, then collect elements and values, and pass each kind through one gate
 * that drops those without values or beyond the limit. Elements are tied to copybook items by
 * chains that run from the 01 level down to the element's own item. Two further functions tell
 * which redefining items, and which elements under them, are kept for the alternatives.
 */
#include "store/copybook/CopybookKinds.h"

#include <QByteArray>

#include <algorithm>
#include <optional>
#include <set>

namespace lintavo {

namespace {

using Items = std::vector<std::size_t>;
constexpr std::size_t None = CopybookItems::NoItem;

// Items hold links to their children only, so the parent is found by searching every child list.
// None means that no item lists it as a child, which is how a 01 level is recognised.
std::size_t ParentOf(const CopybookItems& items, std::size_t index) {
    for (std::size_t i = 0; i < items.items.size(); ++i) {
        const Items& c = items.items[i].children;
        if (std::find(c.begin(), c.end(), index) != c.end())
            return i;
    }
    return None;
}

// The alternatives of the REDEFINES that the item named `name` takes part in: the redefined item
// first, then each item redefining it. Empty, with a problem said, when there are none.
Items Alternatives(const CopybookItems& items, const QString& name,
                   std::vector<CopybookProblem>& problems) {
    const QString wanted = name.toUpper();
    std::size_t found = None;
    // The first item in source order with that name is taken; later items of the same name are not
    // looked at.
    for (std::size_t i = 0; i < items.items.size() && found == None; ++i)
        if (items.items[i].name == wanted)
            found = i;
    const auto problem = [&](const QString& text) {
        problems.push_back({QString(), 0, QStringLiteral("--kind-from %1: %2").arg(wanted, text)});
        return Items{};
    };
    if (found == None)
        return problem(QStringLiteral("no item has that name"));
    const std::size_t parent = ParentOf(items, found);
    if (parent == None)
        return problem(QStringLiteral("a 01 level; --kinds makes a kind of every 01 level"));
    // Naming the redefined item or one that redefines it leads to the same base. With B and C both
    // redefining A, each of the three names gives the group A, B, C.
    const QString base = items.items[found].redefines.isEmpty() ? wanted
                                                                : items.items[found].redefines;
    Items group;
    for (std::size_t child : items.items[parent].children) {
        const CopybookItem& c = items.items[child];
        // Until the group has its first member, only the redefined item itself can enter, which
        // guarantees that it stands at the front. Callers rely on that: they use front() to
        // identify a group and skip index 0 to get the redefining items.
        if (group.empty() ? c.name == base && c.redefines.isEmpty() : c.redefines == base)
            group.push_back(child);
    }
    if (group.size() < 2)
        return problem(QStringLiteral("neither redefines an item nor is redefined"));
    return group;
}

// Also true for the element's own item, since that is the last one in its chain.
bool Under(const std::vector<std::size_t>& chain, std::size_t item) {
    return std::find(chain.begin(), chain.end(), item) != chain.end();
}

// The innermost item of the chain that redefines another; None when the element is shown.
std::size_t InnermostRedefines(const CopybookItems& items, const std::vector<std::size_t>& chain) {
    // The chain starts at the 01 level, so walking it backwards meets a nested REDEFINES before
    // the one around it.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (!items.items[*it].redefines.isEmpty())
            return *it;
    return None;
}

// The 88 levels of an item.
std::vector<const CopybookItem*> Conditions(const CopybookItems& items, std::size_t owner) {
    std::vector<const CopybookItem*> found;
    // asides and asideOwnerItems run in parallel, one owner for each aside. Owners are compared by
    // index and not by name, so items that share a name keep their own conditions apart.
    for (std::size_t i = 0; i < items.asides.size(); ++i)
        if (items.asides[i].level == 88 && items.asideOwnerItems[i] == owner)
            found.push_back(&items.asides[i]);
    return found;
}

// Joins the values of several 88 levels in their order. The key's type and length are needed
// because they decide how words such as ZERO or HIGH-VALUES are written out.
std::vector<KeyValue> ValuesOf(const std::vector<const CopybookItem*>& conditions,
                               const CopybookElement& key) {
    std::vector<KeyValue> values;
    for (const CopybookItem* c : conditions)
        for (KeyValue& v : ConditionValues(c->valueTokens, key.type, key.length))
            values.push_back(std::move(v));
    return values;
}

// The words of a name that can tie an 88 level to an alternative ("HEADER" of IS-HEADER).
QStringList Words(const QString& name) {
    // These words are too common in names to tie anything together: without the list,
    // IS-HEADER-REC would match every alternative ending in -REC. Single letters are dropped for
    // the same reason.
    static const QStringList plain{QStringLiteral("REC"),  QStringLiteral("RECORD"),
                                   QStringLiteral("AREA"), QStringLiteral("DATA"),
                                   QStringLiteral("TYPE"), QStringLiteral("IS"),
                                   QStringLiteral("KIND"), QStringLiteral("CODE")};
    QStringList words;
    for (const QString& w : name.split(QLatin1Char('-'), Qt::SkipEmptyParts))
        if (w.size() >= 2 && !plain.contains(w))
            words << w;
    return words;
}

// Words must be equal as a whole; HDR and HEADER do not match.
bool ShareWord(const QString& a, const QString& b) {
    const QStringList wb = Words(b);
    for (const QString& w : Words(a))
        if (wb.contains(w))
            return true;
    return false;
}

// Holds references only, so the items, options, layout and problem list must outlive it. The
// layout must have at least one element and one record length, since the methods read front()
// without a check; BuildCopybookKinds sees to that.
class KindBuilder {
public:
    KindBuilder(const CopybookItems& items, const CopybookOptions& options,
                const CopybookLayout& layout, std::vector<CopybookProblem>& problems)
        : items_(items), options_(options), layout_(layout), problems_(problems) {}

    // Makes one kind for each 01 level. The keys run parallel to layout_.recordLengths, and an
    // empty list means that no usable key was found and the reason has been said.
    RecordKinds EveryRecord() {
        RecordKinds result;
        std::set<int> lengths;
        for (const auto& [root, length] : layout_.recordLengths)
            lengths.insert(length);
        // The key of each record: its element, or -1.
        std::vector<int> keys = options_.kindKey.isEmpty() ? FoundRecordKeys() : NamedRecordKeys();
        if (keys.empty())
            return result;
        // One key serves all kinds, which is why the key field must lie at the same bytes in every
        // record. Elements are numbered from 1 in the result but indexed from 0 here, hence the +
        // 1.
        result.key = {KeyPart{keys.front() + 1, 0, 0}};
        for (std::size_t r = 0; r < layout_.recordLengths.size(); ++r) {
            const std::size_t root = layout_.recordLengths[r].first;
            RecordKind kind;
            kind.name = items_.items[root].name;
            for (std::size_t e = 0; e < layout_.elements.size(); ++e)
                if (layout_.elementItems[e].front() == root)
                    kind.elements.push_back(static_cast<int>(e) + 1);
            // A length is recorded only when it can help to tell records apart: with lengths 80,
            // 80 and 120 each kind gets its own, with 80 throughout none does.
            if (lengths.size() > 1)
                kind.length = layout_.recordLengths[r].second;
            if (keys[r] >= 0) {
                const auto k = static_cast<std::size_t>(keys[r]);
                kind.values = ValuesOf(Conditions(items_, layout_.elementItems[k].back()),
                                       layout_.elements[k]);
            }
            AddKind(result, std::move(kind));
        }
        return result;
    }

    // Makes one kind for each alternative, made of the fields common to all and the alternative's
    // own. With several groups the kinds are those of each group in turn, not combinations of
    // them.
    RecordKinds FromAlternatives() {
        RecordKinds result;
        std::vector<CopybookProblem> said; // the layout said them already
        std::vector<Items> groups;
        for (const QString& name : options_.kindFrom) {
            Items group = Alternatives(items_, name, said);
            // Two names given from the same group produce the same group twice; comparing the
            // fronts keeps it once, so no kind is made double.
            if (!group.empty() &&
                std::none_of(groups.begin(), groups.end(),
                             [&](const Items& g) { return g.front() == group.front(); }))
                groups.push_back(std::move(group));
        }
        if (groups.empty())
            return result;
        const int key = AlternativesKey(groups);
        if (key < 0)
            return result;
        result.key = {KeyPart{key + 1, 0, 0}};
        const std::vector<const CopybookItem*> conditions =
            Conditions(items_, layout_.elementItems[static_cast<std::size_t>(key)].back());
        std::vector<std::size_t> alternatives;
        for (const Items& g : groups)
            alternatives.insert(alternatives.end(), g.begin(), g.end());
        const std::vector<std::vector<const CopybookItem*>> matched =
            MatchConditions(conditions, alternatives);
        // Counts through the alternatives in the order they were flattened above, so that
        // matched[a] belongs to the one at hand. It must advance for every alternative, even one
        // that AddKind then drops.
        std::size_t a = 0;
        for (const Items& g : groups)
            for (std::size_t alternative : g) {
                RecordKind kind;
                kind.name = items_.items[alternative].name;
                for (std::size_t e = 0; e < layout_.elements.size(); ++e) {
                    const std::vector<std::size_t>& chain = layout_.elementItems[e];
                    // With TYPE, A and B REDEFINES A, kind A gets TYPE and A's fields, and kind B
                    // gets TYPE and B's. A field inside the alternative but under a further
                    // REDEFINES of its own is left out. Outside it only shown fields count, and
                    // the group's first member is excluded because it covers the same bytes; the
                    // first member of another group stays in.
                    const std::size_t redefines = InnermostRedefines(items_, chain);
                    const bool shown = redefines == None;
                    if (Under(chain, alternative) ? (shown || redefines == alternative)
                                                  : (shown && !Under(chain, g.front())))
                        kind.elements.push_back(static_cast<int>(e) + 1);
                }
                // When the conditions could not be matched, the values stay empty and AddKind
                // reports and drops each kind.
                if (!matched.empty())
                    kind.values = ValuesOf(matched[a], layout_.elements[static_cast<std::size_t>(key)]);
                ++a;
                AddKind(result, std::move(kind));
            }
        return result;
    }

private:
    void Problem(const QString& text, bool note = false) {
        problems_.push_back({QString(), 0, text, note});
    }

    // The single gate into the result. Values are tested before the limit, so a kind without
    // values takes up no place.
    void AddKind(RecordKinds& kinds, RecordKind kind) {
        if (kind.values.empty()) {
            Problem(QStringLiteral("the key gives the kind %1 no 88-level value; the kind is "
                                   "left out")
                        .arg(kind.name));
            return;
        }
        if (kinds.kinds.size() >= static_cast<std::size_t>(MaxRecordKinds)) {
            // The limit is said once, naming the first kind that did not fit; the kinds after it
            // are dropped without a message.
            if (!tooMany_)
                Problem(QStringLiteral("a layout holds at most %1 kinds; %2 and the kinds "
                                       "after it are left out")
                            .arg(MaxRecordKinds)
                            .arg(kind.name));
            tooMany_ = true;
            return;
        }
        kinds.kinds.push_back(std::move(kind));
    }

    // The end is inclusive: start 5 with length 2 reads as bytes 5 to 6.
    QString Where(std::size_t e) const {
        const CopybookElement& el = layout_.elements[e];
        return QStringLiteral("%1 (bytes %2 to %3)")
            .arg(el.caption)
            .arg(el.start)
            .arg(el.start + el.length - 1);
    }

    // The element of a record at that start and length with 88 levels, or -1.
    int ConditionAt(std::size_t root, int start, int length) const {
        for (std::size_t e = 0; e < layout_.elements.size(); ++e) {
            const std::vector<std::size_t>& chain = layout_.elementItems[e];
            if (chain.front() == root && layout_.elements[e].start == start &&
                layout_.elements[e].length == length && !Conditions(items_, chain.back()).empty())
                return static_cast<int>(e);
        }
        return -1;
    }

    // The first field of the first record with 88 levels that every record has at the same bytes
    // with 88 levels of its own, their values not all the same.
    std::vector<int> FoundRecordKeys() {
        const std::size_t first = layout_.recordLengths.front().first;
        for (std::size_t e = 0; e < layout_.elements.size(); ++e) {
            if (layout_.elementItems[e].front() != first)
                continue;
            const CopybookElement& el = layout_.elements[e];
            std::vector<int> keys;
            std::vector<std::vector<KeyValue>> values;
            for (const auto& [root, length] : layout_.recordLengths) {
                const int at = ConditionAt(root, el.start, el.length);
                // Leaving early makes keys shorter than the list of records, and the size test
                // below then rejects this candidate.
                if (at < 0)
                    break;
                keys.push_back(at);
                // Every record's conditions are read with the candidate's type and length, so that
                // the lists can be compared with each other.
                values.push_back(ValuesOf(
                    Conditions(items_, layout_.elementItems[static_cast<std::size_t>(at)].back()),
                    el));
            }
            // A single record needs no comparison. With more, it is enough that one list differs:
            // H, D, D is accepted, while D, D, D selects nothing and is passed over.
            if (keys.size() != layout_.recordLengths.size() ||
                (values.size() > 1 &&
                 std::all_of(values.begin(), values.end(),
                             [&](const std::vector<KeyValue>& v) { return v == values.front(); })))
                continue;
            Problem(QStringLiteral("the kinds are told apart by %1 and its 88 levels").arg(Where(e)),
                    true);
            return keys;
        }
        Problem(QStringLiteral("no field lies at the same bytes in every 01 level with 88 levels "
                               "that tell them apart; no kinds are made (--kind-key NAME names "
                               "the key)"));
        return {};
    }

    // The field named by --kind-key in each record; -1 where a record has none.
    std::vector<int> NamedRecordKeys() {
        // Item names are stored in upper case, so the option is brought to the same form.
        const QString name = options_.kindKey.toUpper();
        std::vector<int> keys;
        for (const auto& [root, length] : layout_.recordLengths) {
            int found = -1;
            for (std::size_t e = 0; e < layout_.elements.size() && found < 0; ++e)
                if (layout_.elementItems[e].front() == root &&
                    items_.items[layout_.elementItems[e].back()].name == name)
                    found = static_cast<int>(e);
            keys.push_back(found);
        }
        const auto first = std::find_if(keys.begin(), keys.end(), [](int k) { return k >= 0; });
        if (first == keys.end()) {
            Problem(QStringLiteral("--kind-key %1: no field of a record has that name").arg(name));
            return {};
        }
        // The first record that has the field sets the position the others are measured against.
        const CopybookElement& key = layout_.elements[static_cast<std::size_t>(*first)];
        for (int& k : keys) {
            if (k < 0) {
                k = *first; // the record's bytes there, its values none: said as the kind is left
                continue;
            }
            const CopybookElement& el = layout_.elements[static_cast<std::size_t>(k)];
            // One record with the field at other bytes or of another length stops the whole
            // attempt, because the single key could not read it there.
            if (el.start != key.start || el.length != key.length) {
                Problem(QStringLiteral("--kind-key %1: %2 lies elsewhere than %3; no kinds are "
                                       "made")
                            .arg(name, Where(static_cast<std::size_t>(k)),
                                 Where(static_cast<std::size_t>(*first))));
                return {};
            }
        }
        if (keys.front() < 0 || layout_.elementItems[static_cast<std::size_t>(keys.front())].front() !=
                                    layout_.recordLengths.front().first)
            keys.front() = *first;
        return keys;
    }

    // The key of the alternatives: the field named, or the first shown field outside them with
    // 88 levels (two or more when one has).
    int AlternativesKey(const std::vector<Items>& groups) {
        const QString name = options_.kindKey.toUpper();
        int single = -1;
        for (std::size_t e = 0; e < layout_.elements.size(); ++e) {
            const std::vector<std::size_t>& chain = layout_.elementItems[e];
            // The key has to be readable whichever alternative a record holds. Fields under
            // redefining items fail the first test; those under the redefined item, which are
            // shown, need the second.
            if (InnermostRedefines(items_, chain) != None ||
                std::any_of(groups.begin(), groups.end(),
                            [&](const Items& g) { return Under(chain, g.front()); }))
                continue;
            const CopybookItem& item = items_.items[chain.back()];
            // A field asked for by name is taken without looking at its 88 levels and without a
            // note. If it has none, MatchConditions finds nothing to match and the kinds are
            // dropped later.
            if (!name.isEmpty()) {
                if (item.name == name)
                    return static_cast<int>(e);
                continue;
            }
            const std::size_t count = Conditions(items_, chain.back()).size();
            // Two conditions or more end the search at once; a field with one is only remembered.
            // Of three fields with 1, 0 and 3 conditions the third is chosen, and the first only
            // if no such field follows.
            if (count >= 2)
                return Said(static_cast<int>(e));
            if (count == 1 && single < 0)
                single = static_cast<int>(e);
        }
        if (single >= 0)
            return Said(single);
        Problem(name.isEmpty()
                    ? QStringLiteral("no field outside the alternatives has 88 levels to tell "
                                     "them apart; no kinds are made (--kind-key NAME names the "
                                     "key)")
                    : QStringLiteral("--kind-key %1: no shown field outside the alternatives "
                                     "has that name; no kinds are made")
                          .arg(name));
        return -1;
    }

    // Hands the index back so that a caller can say the choice and return it in one step.
    int Said(int e) {
        Problem(QStringLiteral("the kinds are told apart by %1 and its 88 levels")
                    .arg(Where(static_cast<std::size_t>(e))),
                true);
        return e;
    }

    // The 88 levels of the key that select each alternative: by a word of their names they
    // share (IS-HEADER and HEADER-AREA), else one each in order when they are as many.
    std::vector<std::vector<const CopybookItem*>>
    MatchConditions(const std::vector<const CopybookItem*>& conditions,
                    const std::vector<std::size_t>& alternatives) {
        std::vector<std::vector<const CopybookItem*>> byName(alternatives.size());
        bool named = true;
        for (const CopybookItem* c : conditions) {
            // The index at is meaningful only when exactly one alternative matched. A condition
            // that fits none or several makes the whole match by name fail, not just that
            // condition.
            std::size_t matches = 0, at = 0;
            for (std::size_t a = 0; a < alternatives.size(); ++a)
                if (ShareWord(c->name, items_.items[alternatives[a]].name)) {
                    ++matches;
                    at = a;
                }
            if (matches == 1)
                byName[at].push_back(c);
            else
                named = false;
        }
        // Every alternative must also have got a condition. IS-HEADER, IS-DETAIL and IS-DETAIL-OLD
        // fit HEADER-AREA and DETAIL-AREA, with two conditions for the latter.
        if (named && std::none_of(byName.begin(), byName.end(),
                                  [](const auto& list) { return list.empty(); }))
            return byName;
        // Pairing by position ignores the partial matches by name, so the order of the 88 levels
        // must follow the order of the alternatives.
        if (conditions.size() == alternatives.size()) {
            Problem(QStringLiteral("the 88 levels of the key name no alternative; taken one for "
                                   "each alternative, in order"),
                    true);
            std::vector<std::vector<const CopybookItem*>> inOrder;
            for (const CopybookItem* c : conditions)
                inOrder.push_back({c});
            return inOrder;
        }
        Problem(QStringLiteral("the key's %1 88 levels cannot be matched to the %2 alternatives "
                               "(by a word of their names, or one each in order)")
                    .arg(conditions.size())
                    .arg(alternatives.size()));
        // An empty list tells the caller that nothing matched; a successful result has one entry
        // for each alternative.
        return {};
    }

    const CopybookItems& items_;
    const CopybookOptions& options_;
    const CopybookLayout& layout_;
    std::vector<CopybookProblem>& problems_;
    bool tooMany_ = false; // the most kinds reached and said
};

} // namespace

// Names the redefining items whose fields are needed for kinds. Problems with the names are said
// here, which is why FromAlternatives throws its own copies away.
std::vector<std::size_t> KeptAlternativeItems(const CopybookItems& items,
                                              const CopybookOptions& options,
                                              std::vector<CopybookProblem>& problems) {
    std::vector<std::size_t> kept;
    for (const QString& name : options.kindFrom) {
        const Items group = Alternatives(items, name, problems);
        // Starts at 1 because the first member is the redefined item. An index may occur twice
        // when two names belong to one group; KeptHidden only asks whether it is there.
        for (std::size_t k = 1; k < group.size(); ++k)
            kept.push_back(group[k]);
    }
    return kept;
}

// Only the innermost REDEFINES decides, so a field under a further REDEFINES inside a kept item
// gives false. This agrees with the choice of fields in FromAlternatives, and the two must change
// together.
bool KeptHidden(const CopybookItems& items, const std::vector<std::size_t>& chain,
                const std::vector<std::size_t>& kept) {
    const std::size_t innermost = InnermostRedefines(items, chain);
    return innermost != None && std::find(kept.begin(), kept.end(), innermost) != kept.end();
}

RecordKinds BuildCopybookKinds(const CopybookItems& items, const CopybookOptions& options,
                               const CopybookLayout& layout,
                               std::vector<CopybookProblem>& problems) {
    if (layout.elements.empty() || layout.recordLengths.empty())
        return {};
    KindBuilder builder(items, options, layout, problems);
    return options.kindFrom.isEmpty() ? builder.EveryRecord() : builder.FromAlternatives();
}


// Turns the tokens of a VALUE clause into key values, each with one part that may have an upper
// end. THRU and ALL yield no value themselves; they set a flag for the value that follows.
std::vector<KeyValue> ConditionValues(const std::vector<CopybookToken>& tokens,
                                      const ElementType& keyType, int keyLength) {
    const bool number = keyType.IsNumber();
    // At least one byte, so that the filled constants never come out empty.
    const int length = std::max(keyLength, 1);
    const auto filled = [&](char byte, KeyValueForm form) {
        return KeyValueText{form, std::string(static_cast<std::size_t>(length), byte)};
    };
    std::vector<KeyValue> values;
    bool range = false, all = false;
    for (const CopybookToken& t : tokens) {
        std::optional<KeyValueText> value;
        if (t.Is("THRU") || t.Is("THROUGH")) {
            // A THRU with no value before it is ignored; this keeps values.back() below from being
            // called on an empty list.
            range = !values.empty();
            continue;
        }
        if (t.Is("ALL")) {
            all = true;
            continue;
        }
        // Only unquoted words are compared with the constants; a quoted 'ZERO' is a literal and
        // stays text. For a text key of 3 bytes ZERO becomes '000', for a numeric key a bare 0,
        // and SPACES is a single blank for either.
        const QString word = t.text.toUpper();
        if (t.kind == CopybookToken::Kind::Literal) {
            // The hex digits are decoded to bytes, so X'C1' is stored as the one byte C1.
            if (t.prefix.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0)
                value = KeyValueText{KeyValueForm::Hex,
                                     QByteArray::fromHex(t.text.toLatin1()).toStdString()};
            else if (all && !t.text.isEmpty()) {
                // ALL 'AB' for a key of 5 bytes grows to ABABAB and is cut to ABABA. The test for
                // an empty literal above is needed, as the loop would never end without it.
                QString text;
                while (text.size() < length)
                    text += t.text;
                value = KeyValueText{KeyValueForm::Quoted, text.left(length).toStdString()};
            } else
                value = KeyValueText{KeyValueForm::Quoted, t.text.toStdString()};
        } else if (word == QLatin1String("SPACE") || word == QLatin1String("SPACES"))
            value = KeyValueText{KeyValueForm::Quoted, " "};
        else if (word == QLatin1String("ZERO") || word == QLatin1String("ZEROS") ||
                 word == QLatin1String("ZEROES"))
            value = number ? KeyValueText{KeyValueForm::Bare, "0"}
                           : filled('0', KeyValueForm::Quoted);
        else if (word == QLatin1String("LOW-VALUE") || word == QLatin1String("LOW-VALUES"))
            value = filled('\0', KeyValueForm::Hex);
        else if (word == QLatin1String("HIGH-VALUE") || word == QLatin1String("HIGH-VALUES"))
            value = filled('\xff', KeyValueForm::Hex);
        else if (word == QLatin1String("QUOTE") || word == QLatin1String("QUOTES"))
            value = filled('"', KeyValueForm::Quoted);
        else
            value = KeyValueText{number ? KeyValueForm::Bare : KeyValueForm::Quoted,
                                 t.text.toStdString()};
        // ALL holds for the next value only.
        all = false;
        // 1 THRU 5 9 gives the range 1 to 5 and the single value 9. If the last value already has
        // an upper end, as in 1 THRU 5 THRU 9, the 9 becomes a value of its own.
        if (range && !values.back().front().high)
            values.back().front().high = std::move(*value);
        else
            values.push_back({KeyValuePart{std::move(*value), std::nullopt}});
        range = false;
    }
    return values;
}

} // namespace lintavo
