      * Person and company records of one length; the kind in byte 1.
       01  ACCOUNT-REC.
           05  REC-TYPE            PIC X.
               88  IS-PERSON       VALUE 'P'.
               88  IS-COMPANY      VALUE 'C' 'K'.
           05  PERSON-AREA.
               10  FIRST-NAME      PIC X(10).
               10  BIRTH           PIC 9(8).
           05  COMPANY-AREA REDEFINES PERSON-AREA.
               10  COMPANY-NAME    PIC X(15).
               10  EMPLOYEES       PIC S9(5) COMP-3.
           05  UPDATED             PIC X(8).
