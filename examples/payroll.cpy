      * Payroll record of a mainframe extract (EBCDIC, 78 bytes).
       01  PAYROLL-RECORD.
           05  EMPLOYEE-ID         PIC 9(6).
           05  EMPLOYEE-NAME       PIC X(25).
           05  DEPARTMENT          PIC X(4).
           05  HIRE-DATE.
               10  HIRE-YEAR       PIC 9(4).
               10  HIRE-MONTH      PIC 99.
               10  HIRE-DAY        PIC 99.
           05  MONTHLY-PAY         PIC S9(7)V99 COMP-3.
           05  HOURS-WORKED        PIC S9(3)V9 COMP-3.
           05  TAX-CODE            PIC S9(4) COMP.
           05  BONUS OCCURS 4 TIMES PIC S9(5)V99 COMP-3.
           05  STATUS-FLAG         PIC X.
               88  ACTIVE          VALUE 'A'.
               88  ON-LEAVE        VALUE 'L'.
           05  FILLER              PIC X(8).
