      * Header, detail and trailer records of a batch file; the kind in byte 1.
       01  HEADER-REC.
           05  REC-TYPE            PIC X.
               88  IS-HEADER       VALUE 'H'.
           05  RUN-DATE            PIC 9(8).
       01  DETAIL-REC.
           05  REC-TYPE            PIC X.
               88  IS-DETAIL       VALUE 'D'.
           05  ACCOUNT             PIC X(6).
           05  AMOUNT              PIC S9(5)V99 COMP-3.
       01  TRAILER-REC.
           05  REC-TYPE            PIC X.
               88  IS-TRAILER      VALUE 'T'.
           05  REC-COUNT           PIC 9(5).
