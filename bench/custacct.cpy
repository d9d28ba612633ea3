      * Customer account extract: a header, the details and a trailer.
       01  HDR-REC.
           05  HDR-TYPE            PIC X.
               88  IS-HDR          VALUE 'H'.
           05  HDR-RUN-DATE        PIC 9(8).
           05  HDR-SYSTEM          PIC X(8).
           05  HDR-SEQ             PIC 9(6).
           05  FILLER              PIC X(97).
       01  DTL-REC.
           05  DTL-TYPE            PIC X.
               88  IS-DTL          VALUE 'D'.
           05  CUST-ID             PIC 9(10).
           05  CUST-NAME           PIC X(30).
           05  BALANCE             PIC S9(9)V99 COMP-3.
           05  CREDIT-LIMIT        PIC S9(7)V99 COMP-3.
           05  TXN-COUNT           PIC S9(4) COMP.
           05  LAST-PAYMENT        PIC S9(7)V99.
           05  OPEN-DATE           PIC 9(8).
           05  ACCT-STATUS         PIC X.
           05  BRANCH              PIC 9(4).
           05  FILLER              PIC X(44).
       01  TRL-REC.
           05  TRL-TYPE            PIC X.
               88  IS-TRL          VALUE 'T'.
           05  TRL-REC-COUNT       PIC 9(9).
           05  TRL-TOTAL-BALANCE   PIC S9(13)V99 COMP-3.
           05  TRL-HASH-TOTAL      PIC 9(15).
           05  FILLER              PIC X(87).
