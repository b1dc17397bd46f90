; monitor.asm - the monitor: banner, prompt, command table, arguments and errors.
;
; A command is a word and its arguments, separated by spaces; words are matched without regard
; to case. Numbers are hexadecimal, 1 to 4 digits, optionally followed by H. A command that
; fails shows its message and the prompt returns.

; The page's header table (see graphics.asm): the monitor, a user program.
MNHEAD: DB 5
        DW MNNAME
        DB 4,80H
MNNAME: DEFM 'MONITO'
        DB 'R'+80H

; MONITR: from the boot.
MONITR: LD HL,MBANNR
        CALL PUTSTR
MLOOP:  LD SP,STACK             ; each command starts afresh (errors come back here)
        EI
        LD A,(CURCOL)           ; the prompt at the start of a row
        OR A
        CALL NZ,NEWLN
        LD HL,MPRMPT
        CALL PUTSTR
        CALL EDLINE
        CALL DOCMD
        JR MLOOP

MBANNR: DEFM 'NEWBRAIN MONITOR'
        DB 0DH
        DEFM 'Open firmware 1.0 - type HELP'
        DB 0DH
        DEFM 'Free RAM: 2000-7DFF'
        DB 0DH,0
MPRMPT: DEFM '> '
        DB 0

; DOCMD: run the command in LINBUF.
DOCMD:  LD HL,LINBUF
        CALL SKIPSP
        OR A
        RET Z                   ; an empty line
        LD DE,CMDTAB
DOCM1:  LD A,(DE)
        OR A
        JR Z,DOCM3              ; not in the table
        PUSH HL
        CALL MATCHW
        JR Z,DOCM2
        POP HL
        INC DE                  ; past the routine's address
        INC DE
        JR DOCM1
DOCM2:  POP AF                  ; HL: after the word
        EX DE,HL
        LD A,(HL)               ; the command's routine, called with HL at its arguments
        INC HL
        LD H,(HL)
        LD L,A
        PUSH HL
        EX DE,HL
        RET
DOCM3:  LD HL,EUNKN
        JP ERROR

; The commands: name, 0, routine.
CMDTAB: DEFM 'HELP'
        DB 0
        DW CHELP
        DEFM 'CLS'
        DB 0
        DW CCLS
        DEFM 'MODE'
        DB 0
        DW CMODE
        DEFM 'PRINT'
        DB 0
        DW CPRINT
        DEFM 'DUMP'
        DB 0
        DW CDUMP
        DEFM 'POKE'
        DB 0
        DW CPOKE
        DEFM 'CALL'
        DB 0
        DW CCALL
        DEFM 'GRAPH'
        DB 0
        DW CGRAPH
        DEFM 'LPRINT'
        DB 0
        DW CLPRNT
        DEFM 'SEND'
        DB 0
        DW CSEND
        DEFM 'RECV'
        DB 0
        DW CRECV
        DEFM 'SAVE'
        DB 0
        DW CSAVE
        DEFM 'LOAD'
        DB 0
        DW CLOAD
        DB 0

; MATCHW: compare the word at HL with the name at DE. Z: they match, HL after the word.
; DE ends after the name's 0 either way. Uses A, C.
MATCHW: LD A,(DE)
        OR A
        JR Z,MATW2              ; the name ends: so must the word
        LD C,A
        LD A,(HL)
        CALL UPPER
        CP C
        JR NZ,MATW3
        INC HL
        INC DE
        JR MATCHW
MATW2:  INC DE
        LD A,(HL)
        OR A
        RET Z
        CP 20H
        RET
MATW3:  INC DE                  ; skip the rest of the name
        LD A,(DE)
        OR A
        JR NZ,MATW3
        INC DE
        OR 1                    ; NZ
        RET

; UPPER: A in capitals if it is a small letter.
UPPER:  CP 'a'
        RET C
        CP 'z'+1
        RET NC
        SUB 20H
        RET

; SKIPSP: HL past spaces; A = the character there (0 at the end).
SKIPSP: LD A,(HL)
        CP 20H
        RET NZ
        INC HL
        JR SKIPSP

; GETNUM: the next number at HL into DE; carry when there is none (the line ends).
; A number not ending in a space or the line's end is an error. Uses A, B.
GETNUM: CALL SKIPSP
        OR A
        SCF
        RET Z
        LD DE,0
        LD B,0                  ; digits so far
GETN1:  LD A,(HL)
        CALL UPPER
        SUB '0'
        JR C,GETN3
        CP 10
        JR C,GETN2
        SUB 7                   ; 'A'..'F' become 10..15
        CP 10
        JR C,GETN3
        CP 16
        JR NC,GETN3
GETN2:  INC B
        EX DE,HL                ; DE = DE * 16 + digit
        ADD HL,HL
        ADD HL,HL
        ADD HL,HL
        ADD HL,HL
        OR L
        LD L,A
        EX DE,HL
        INC HL
        JR GETN1
GETN3:  LD A,B                  ; 1 to 4 digits
        OR A
        JR Z,ERRNUM
        CP 5
        JR NC,ERRNUM
        LD A,(HL)
        CALL UPPER
        CP 'H'
        JR NZ,GETN4
        INC HL
        LD A,(HL)
GETN4:  OR A                    ; the number ends the line or a word
        RET Z
        CP 20H
        JR NZ,ERRNUM
        OR A                    ; no carry
        RET

; NEEDNM: GETNUM where the number must be there.
NEEDNM: CALL GETNUM
        RET NC
        LD HL,EMISS
        JR ERROR

; NEEDBY: NEEDNM for a byte: A = E.
NEEDBY: CALL NEEDNM
        LD A,D
        OR A
        JR NZ,ERRNUM
        LD A,E
        RET

; ENDARG: nothing may follow the arguments.
ENDARG: CALL SKIPSP
        OR A
        RET Z
        LD HL,EEXTRA
        JR ERROR

ERRNUM: LD HL,EBADN
; ERROR: show the message at HL and go back to the prompt.
ERROR:  LD A,(CURCOL)
        OR A
        CALL NZ,NEWLN
        CALL PUTSTR
        CALL NEWLN
        JP MLOOP

EUNKN:  DEFM 'Unknown command - try HELP'
        DB 0
EBADN:  DEFM 'Bad number'
        DB 0
EMISS:  DEFM 'Number missing'
        DB 0
EEXTRA: DEFM 'Too many arguments'
        DB 0
