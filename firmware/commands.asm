; commands.asm - the monitor's commands apart from SAVE and LOAD (tapecmds.asm).
; Each is called with HL at its arguments.

CHELP:  LD HL,HELPTX
        JP PUTSTR

HELPTX: DEFM 'Numbers are hexadecimal.'
        DB 0DH
        DEFM 'HELP               this list'
        DB 0DH
        DEFM 'CLS                clear the screen'
        DB 0DH
        DEFM 'MODE 40|80         columns'
        DB 0DH
        DEFM 'PRINT text         show the text'
        DB 0DH
        DEFM 'DUMP addr [len]    show memory'
        DB 0DH
        DEFM 'POKE addr byte...  change memory'
        DB 0DH
        DEFM 'CALL addr          run a program'
        DB 0DH
        DEFM 'GRAPH              draw a picture'
        DB 0DH
        DEFM 'LPRINT text        to the printer'
        DB 0DH
        DEFM 'SEND text          on the serial line'
        DB 0DH
        DEFM 'RECV               show what arrives'
        DB 0DH
        DEFM 'SAVE name addr len to tape'
        DB 0DH
        DEFM 'LOAD [name [addr]] from tape'
        DB 0DH
        DEFM '  (choose the file with Tape > Select'
        DB 0DH
        DEFM '  File For Loading, or load a tape)'
        DB 0DH
        DEFM 'Names may be in double quotes.'
        DB 0DH,0

; CLS: a clear screen of text; a picture goes.
CCLS:   CALL ENDARG
        LD A,(VMODE)
        JP SETMOD

; MODE 40|80
CMODE:  CALL NEEDNM
        CALL ENDARG
        LD A,D
        OR A
        JR NZ,CMOD2
        LD A,E
        CP 40H
        LD A,0
        JP Z,SETMOD
        LD A,E
        CP 80H
        LD A,1
        JP Z,SETMOD
CMOD2:  LD HL,EMODE
        JP ERROR
EMODE:  DEFM 'MODE 40 or MODE 80'
        DB 0

; PRINT text: the rest of the line, as typed.
CPRINT: CALL SKIPSP
        CALL PUTSTR
        JP NEWLN

; DUMP addr [len]: len bytes (40h if not given), 8 a row: address, bytes, characters.
; STOP or ESC ends it early.
CDUMP:  CALL NEEDNM
        PUSH DE
        CALL GETNUM
        JR NC,CDMP1
        LD DE,40H
CDMP1:  CALL ENDARG
        LD B,D
        LD C,E                  ; BC = bytes left
        POP HL                  ; HL = address
CDMP2:  LD A,B
        OR C
        RET Z
        CALL KEYCHK
        CP KBRK
        RET Z
        CP KESC
        RET Z
        CALL PHEX4
        PUSH HL
        PUSH BC
        LD E,8                  ; the bytes of this row
CDMP3:  LD A,20H
        CALL PUTCH
        LD A,(HL)
        CALL PHEX2
        INC HL
        DEC BC
        LD A,B
        OR C
        JR Z,CDMP4
        DEC E
        JR NZ,CDMP3
CDMP4:  POP BC
        POP HL
        LD A,20H
        CALL PUTCH
        LD E,8                  ; the same bytes as characters
CDMP5:  LD A,(HL)
        CP 20H                  ; control codes and codes from 7Fh up show as dots
        JR C,CDMP8
        CP 7FH
        JR C,CDMP6
CDMP8:  LD A,'.'
CDMP6:  CALL PUTCH
        INC HL
        DEC BC
        LD A,B
        OR C
        JR Z,CDMP7
        DEC E
        JR NZ,CDMP5
CDMP7:  CALL NEWLN
        JR CDMP2

; POKE addr byte...: the bytes are all checked before any is stored.
CPOKE:  XOR A
CPOK1:  LD (PSTORE),A
        PUSH HL                 ; the arguments, read again to store
        CALL NEEDNM
        PUSH DE
        CALL NEEDBY             ; at least one byte
        POP BC                  ; BC = address
CPOK2:  LD D,A
        LD A,(PSTORE)
        OR A
        JR Z,CPOK3
        LD A,D
        LD (BC),A
CPOK3:  INC BC
        PUSH BC
        CALL GETNUM
        POP BC
        JR C,CPOK4              ; the last byte
        LD A,D
        OR A
        JP NZ,ERRNUM
        LD A,E
        JR CPOK2
CPOK4:  POP HL
        LD A,(PSTORE)
        OR A
        RET NZ
        INC A                   ; all good: now store them
        JR CPOK1

; CALL addr: run the program at addr; its RET comes back to the monitor.
CCALL:  CALL NEEDNM
        CALL ENDARG
        LD HL,MLOOP
        PUSH HL
        EX DE,HL
        JP (HL)

; GRAPH
CGRAPH: CALL ENDARG
        JP GRAPH                ; graphics.asm
