; ccp.asm - the command line: the prompt, the commands DIR, ERA, REN, TYPE, SAVE and USER,
; a drive change ("B:"), and programs: NAME runs NAME.COM from the current drive (or the one
; named, "B:NAME"). A program is loaded at 0100h, finds its first two names parsed into the
; FCBs at 005Ch and 006Ch and the rest of the line at 0080h (its length first); its RET, or a
; jump to 0000h, comes back to the prompt.
;
; A file $$$.SUB on drive A at a warm start (what SUBMIT writes before it ends with one: one
; command a record, its length first, the last command in the first record) gives the
; commands instead of the keyboard: the last record is taken off the file and shown after the
; prompt, and the file is erased once it is empty. A key pressed at a prompt erases the file
; and ends the run.

CCP:    LD SP,CCPSTK
        LD A,127                ; the room of the typed line, which a program may have overwritten
        LD (CLINE),A
        EI
        LD A,(CURDSK)           ; the current drive, logged in
        LD E,A
        LD C,14
        CALL BDOS
        CALL SUBOPN             ; a SUBMIT run, looked for at each warm start as CP/M does
        LD (SUBON),A
CCPLP:  LD SP,CCPSTK
        EI
        LD HL,VFNAME            ; the VF display: the system, at the prompt
        CALL CONVF
        LD DE,DBUFF
        LD C,26
        CALL BDOS
        CALL CRLF
CCPPR:  LD A,(CURDSK)           ; the prompt; a line that printed nothing ends on a new row already
        ADD A,'A'
        CALL CHOUT
        LD A,'>'
        CALL CHOUT
        CALL SUBLIN
        JR NZ,CCPLN
        LD DE,CLINE
        LD C,10
        CALL BDOS
CCPLN:  CALL CRLF
        LD HL,CLINE+1           ; the line in capitals, ended by 0
        LD E,(HL)
        LD D,0
        INC HL
        PUSH HL
        ADD HL,DE
        LD (HL),0
        POP HL
        PUSH HL
CCPU1:  LD A,(HL)
        OR A
        JR Z,CCPU2
        CALL UPCASE
        LD (HL),A
        INC HL
        JR CCPU1
CCPU2:  POP HL
        CALL SPSKIP
        OR A
        JR Z,CCPPR
        LD (CMDSTA),HL
        LD DE,CMDFCB
        CALL PARSE
        LD (CPTR),HL
        LD A,(CMDFCB+1)
        CP ' '
        JR NZ,CCP2
        LD A,(CMDFCB)           ; a drive alone
        OR A
        JR Z,CCPERR
        DEC A
        LD E,A
        LD C,14
        CALL BDOS               ; a drive that does not exist: the BDOS's Select error
        JR CCPPR
CCP2:   LD A,(CMDFCB)
        OR A
        JR NZ,TRANS             ; "B:NAME" is always a program
        LD HL,CCPTAB
CCP3:   LD A,(HL)
        OR A
        JR Z,TRANS
        LD DE,CMDFCB+1
        LD B,5                  ; the word and the space after it
CCP4:   LD A,(DE)
        CP (HL)
        JR NZ,CCP5
        INC HL
        INC DE
        DJNZ CCP4
        LD A,(HL)
        INC HL
        LD H,(HL)
        LD L,A
        JP (HL)
CCP5:   LD C,B                  ; past the rest of the word and the address
        LD B,0
        ADD HL,BC
        INC HL
        INC HL
        JR CCP3

CCPTAB: DEFM 'DIR  '
        DW CDIR
        DEFM 'ERA  '
        DW CERA
        DEFM 'REN  '
        DW CREN
        DEFM 'TYPE '
        DW CTYPE
        DEFM 'SAVE '
        DW SVCMD
        DEFM 'USER '
        DW CUSER
        DB 0

; CCPERR: the command's word and "?".
CCPERR: LD HL,(CMDSTA)
CCPE1:  LD A,(HL)
        OR A
        JR Z,CCPE2
        CP ' '
        JR Z,CCPE2
        CALL CHOUT
        INC HL
        JR CCPE1
CCPE2:  LD A,'?'
        CALL CHOUT
        JP CCPLP

; A program: NAME.COM loaded at 0100h, up to LOADTOP (the system around gives it).
TRANS:  LD HL,CMDFCB+9
        LD A,(HL)
        CP ' '
        JR NZ,TRAN1
        LD (HL),'C'
        INC HL
        LD (HL),'O'
        INC HL
        LD (HL),'M'
TRAN1:  LD HL,CMDFCB+9
        LD DE,COMTYP
        LD B,3
TRAN2:  LD A,(DE)
        CP (HL)
        JR NZ,CCPERR
        INC HL
        INC DE
        DJNZ TRAN2
        LD HL,CMDFCB+1
        CALL CHKNAM
        JR C,CCPERR
        XOR A
        LD (CMDFCB+32),A
        LD DE,CMDFCB
        LD C,15
        CALL BDOS
        INC A
        JR Z,CCPERR
        LD HL,TPA
TRAN3:  PUSH HL                 ; room for one more record?
        LD DE,LOADTOP-127
        OR A
        SBC HL,DE
        POP HL
        JR NC,TRAN4
        PUSH HL
        EX DE,HL
        LD C,26
        CALL BDOS
        LD DE,CMDFCB
        LD C,20
        CALL BDOS
        POP HL
        OR A
        JR NZ,TRAN5             ; the end of the file
        LD DE,128
        ADD HL,DE
        JR TRAN3
TRAN4:  LD HL,MBIG
        JP CCPMSG
TRAN5:  LD HL,(CPTR)            ; the arguments: two names, the tail
        LD DE,DFCB
        CALL PARSE
        LD DE,DFCB2
        CALL PARSE
        LD HL,DFCB+32
        LD B,4
TRAN6:  LD (HL),0
        INC HL
        DJNZ TRAN6
        LD HL,(CPTR)
        LD DE,DBUFF+1
        LD B,0
TRAN7:  LD A,(HL)
        LD (DE),A
        OR A
        JR Z,TRAN8
        INC HL
        INC DE
        INC B
        JR TRAN7
TRAN8:  LD A,B
        LD (DBUFF),A
        LD DE,DBUFF
        LD C,26
        CALL BDOS
        LD HL,CMDFCB+1          ; the VF display: the program's name while it runs
        LD DE,TFCB
        LD B,8
TRAN9:  LD A,(HL)
        CP ' '
        JR Z,TRAN10
        LD (DE),A
        INC HL
        INC DE
        DJNZ TRAN9
TRAN10: XOR A
        LD (DE),A
        LD HL,TFCB
        CALL CONVF
        CALL TPA
        JP CCPLP

; DIR [names]: the files of the current user, four to a row; system files are left out.
CDIR:   LD HL,(CPTR)
        LD DE,TFCB
        CALL PARSE
        LD HL,TFCB+1
        LD A,(HL)
        CP ' '
        JR NZ,CDIR1
        LD B,11                 ; no name: all of them
CDIR0:  LD (HL),'?'
        INC HL
        DJNZ CDIR0
CDIR1:  XOR A
        LD (DIRCOL),A
        LD (DIRANY),A
        LD (TFCB+12),A
        LD DE,TFCB
        LD C,17
        CALL BDOS
CDIR2:  INC A
        JR Z,CDIR5
        DEC A
        RRCA                    ; the entry: DBUFF + A x 32
        RRCA
        RRCA
        LD L,A
        LD H,0
        LD DE,DBUFF
        ADD HL,DE
        PUSH HL
        LD DE,10
        ADD HL,DE
        BIT 7,(HL)
        POP HL
        JR NZ,CDIR4             ; a system file
        PUSH HL
        LD A,(DIRCOL)
        OR A
        JR NZ,CDIR3
        LD A,(DIRANY)           ; a new row (the first follows the command's)
        OR A
        CALL NZ,CRLF
        LD A,(TFCB)             ; the drive's letter
        DEC A
        JP P,CDIR6
        LD A,(CURDSK)
CDIR6:  ADD A,'A'
        CALL CHOUT
        JR CDIR7
CDIR3:  LD A,' '
        CALL CHOUT
CDIR7:  LD A,':'
        CALL CHOUT
        LD A,' '
        CALL CHOUT
        POP HL
        INC HL
        LD B,8
        CALL PNAME
        LD A,' '
        CALL CHOUT
        LD B,3
        CALL PNAME
        LD A,(DIRCOL)
        INC A
        AND 3
        LD (DIRCOL),A
        LD A,1
        LD (DIRANY),A
CDIR4:  LD C,18
        CALL BDOS
        JR CDIR2
CDIR5:  LD A,(DIRANY)
        OR A
        JP NZ,CCPLP
NOFILE: LD HL,MNOFIL
CCPMSG: CALL PSTR
        JP CCPLP

; PNAME: B characters from HL, without their attribute bits.
PNAME:  LD A,(HL)
        AND 7FH
        CALL CHOUT
        INC HL
        DJNZ PNAME
        RET

; ERA names: erases the files; all of them ("*.*") only after a Y and RETURN.
CERA:   LD HL,(CPTR)
        LD DE,TFCB
        CALL PARSE
        LD HL,TFCB+1
        LD A,(HL)
        CP ' '
        JP Z,CCPERR
        LD B,11
CERA1:  LD A,(HL)
        CP '?'
        JR NZ,CERA2
        INC HL
        DJNZ CERA1
        LD HL,MALL
        CALL PSTR
        LD DE,CLINE             ; the answer, a line of its own
        LD C,10
        CALL BDOS
        CALL CRLF
        LD A,(CLINE+2)
        CALL UPCASE
        CP 'Y'
        JP NZ,CCPLP
        LD A,(CLINE+1)          ; Y alone
        DEC A
        JP NZ,CCPLP
CERA2:  LD DE,TFCB
        LD C,19
        CALL BDOS
        INC A
        JP NZ,CCPLP
        JR NOFILE

; REN new=old
CREN:   LD HL,(CPTR)
        LD DE,TFCB+16
        CALL PARSE
        CALL SPSKIP
        CP '='
        JP NZ,CCPERR
        INC HL
        LD DE,TFCB
        CALL PARSE
        LD HL,TFCB+1
        CALL CHKNAM
        JP C,CCPERR
        LD HL,TFCB+17
        CALL CHKNAM
        JP C,CCPERR
        LD A,(TFCB)             ; both on the old name's drive
        LD (TFCB+16),A
        LD DE,TFCB+16
        LD C,17
        CALL BDOS
        INC A
        JR Z,CREN1
        LD HL,MEXIST
        JP CCPMSG
CREN1:  LD DE,TFCB
        LD C,23
        CALL BDOS
        INC A
        JP NZ,CCPLP
        JP NOFILE

; TYPE name: the file as text, up to its first 1Ah; ^S pauses it (^C then stops it), any other
; key stops it.
CTYPE:  LD HL,(CPTR)
        LD DE,TFCB
        CALL PARSE
        LD HL,TFCB+1
        CALL CHKNAM
        JP C,CCPERR
        XOR A
        LD (TFCB+32),A
        LD DE,TFCB
        LD C,15
        CALL BDOS
        INC A
        JP Z,NOFILE
CTYP1:  LD DE,TFCB
        LD C,20
        CALL BDOS
        OR A
        JP NZ,CCPLP
        LD HL,DBUFF
        LD B,128
CTYP2:  LD A,(HL)
        CP 1AH
        JP Z,CCPLP
        CALL CHOUT
        INC HL
        DJNZ CTYP2
        CALL CTYPK
        JR Z,CTYP1
        CP 13H                  ; ^S: a pause until the next key, which goes on unless ^C
        JP NZ,CCPLP
CTYP3:  CALL CTYPK
        JR Z,CTYP3
        CP 03H
        JR NZ,CTYP1
        JP CCPLP
; CTYPK: a key typed, or 0 (Z) for none.
CTYPK:  LD C,6
        LD E,0FFH
        CALL BDOS
        OR A
        RET

; SAVE pages name: the memory from 0100h on, pages x 256 bytes, as the file.
SVCMD:  LD HL,(CPTR)
        CALL DECNUM
        JP C,CCPERR
        LD (SAVCNT),A
        LD DE,TFCB
        CALL PARSE
        LD HL,TFCB+1
        CALL CHKNAM
        JP C,CCPERR
        LD DE,TFCB
        LD C,19
        CALL BDOS
        LD DE,TFCB
        LD C,22
        CALL BDOS
        INC A
        JR Z,SAVERR
        XOR A
        LD (TFCB+32),A
        LD A,(SAVCNT)
        LD C,A                  ; records: pages x 2
        LD B,0
        SLA C
        RL B
        LD DE,TPA
SVCMD1:  LD A,B
        OR C
        JR Z,SVCMD2
        PUSH BC
        PUSH DE
        LD C,26
        CALL BDOS
        LD DE,TFCB
        LD C,21
        CALL BDOS
        POP DE
        POP BC
        OR A
        JR NZ,SAVERR
        LD HL,128
        ADD HL,DE
        EX DE,HL
        DEC BC
        JR SVCMD1
SVCMD2:  LD DE,TFCB
        LD C,16
        CALL BDOS
        INC A
        JP NZ,CCPLP
SAVERR: LD HL,MNOSP
        JP CCPMSG

; USER n: the user number 0..15.
CUSER:  LD HL,(CPTR)
        CALL DECNUM
        JP C,CCPERR
        CP 16
        JP NC,CCPERR
        LD E,A
        LD C,32
        CALL BDOS
        JP CCPLP

; PARSE: a file name from the text at HL into the FCB at DE: drive (0 when not given), name
; and type padded with spaces, "*" as "?"s to the field's end, extent and the rest 0.
; HL ends after the name.
PARSE:  PUSH DE
        POP IX
        PUSH HL
        LD H,D
        LD L,E
        LD (HL),0
        INC HL
        LD B,11
PRS1:   LD (HL),' '
        INC HL
        DJNZ PRS1
        LD B,4
PRS2:   LD (HL),0
        INC HL
        DJNZ PRS2
        POP HL
        CALL SPSKIP
        OR A
        RET Z
        INC HL
        LD A,(HL)
        DEC HL
        CP ':'
        JR NZ,PRS3
        LD A,(HL)
        SUB 'A'-1
        AND 1FH
        LD (IX+0),A
        INC HL
        INC HL
PRS3:   PUSH IX
        POP DE
        INC DE
        LD B,8
        CALL PFIELD
        LD A,(HL)
        CP '.'
        RET NZ
        INC HL
        PUSH IX
        POP DE
        LD A,9
        ADD A,E
        LD E,A
        LD A,D
        ADC A,0
        LD D,A
        LD B,3
; PFIELD: up to B characters from HL to DE, up to a delimiter; the characters past B are skipped.
PFIELD: LD A,(HL)
        CALL DELIM
        RET Z
        INC HL
        CP '*'
        JR Z,PFLD2
        LD C,A
        LD A,B
        OR A
        JR Z,PFIELD
        LD A,C
        LD (DE),A
        INC DE
        DEC B
        JR PFIELD
PFLD2:  LD A,B
        OR A
        JR Z,PFIELD
        LD A,'?'
        LD (DE),A
        INC DE
        DEC B
        JR PFLD2

; DELIM: Z when A ends a name: 0, space, TAB or one of . : , ; = < > _ [ ] |. Keeps A, BC, HL.
DELIM:  OR A
        RET Z
        PUSH HL
        PUSH BC
        LD B,A
        LD HL,DELIMS
DELM1:  LD A,(HL)
        OR A
        JR Z,DELM2
        CP B
        JR Z,DELM3
        INC HL
        JR DELM1
DELM2:  INC A                   ; NZ: not one
DELM3:  LD A,B
        POP BC
        POP HL
        RET
DELIMS: DB 20H,09H,2EH,3AH,2CH,3BH,3DH,3CH,3EH,5FH,5BH,5DH,7CH,0

; CHKNAM: C when the name at HL (11 characters) is blank or has a "?".
CHKNAM: LD A,(HL)
        CP ' '
        SCF
        RET Z
        LD B,11
CHKN1:  LD A,(HL)
        CP '?'
        SCF
        RET Z
        INC HL
        DJNZ CHKN1
        OR A
        RET

; DECNUM: a decimal number 0..255 from the text at HL into A; C when there is none, it is too
; large or something other than a delimiter follows it.
DECNUM: CALL SPSKIP
        SUB '0'
        CP 10
        CCF
        RET C
        LD C,0
DECN1:  LD A,(HL)
        SUB '0'
        JR C,DECN2
        CP 10
        JR NC,DECN2
        LD B,A
        LD A,C
        CP 26
        JR NC,DECN3
        ADD A,A
        LD E,A
        ADD A,A
        ADD A,A
        ADD A,E
        ADD A,B
        JR C,DECN3
        LD C,A
        INC HL
        JR DECN1
DECN2:  LD A,(HL)
        CALL DELIM
        JR NZ,DECN3
        LD A,C
        OR A
        RET
DECN3:  SCF
        RET

; SPSKIP: HL past spaces; A = the character there.
SPSKIP: LD A,(HL)
        CP ' '
        RET NZ
        INC HL
        JR SPSKIP

; SUBOPN: $$$.SUB on drive A opened in SUBFCB: A <> 0 (NZ) when it is there, else A = 0 (Z).
SUBOPN: LD HL,SUBNAM
        LD DE,SUBFCB
        LD BC,12
        LDIR
        LD H,D
        LD L,E
        INC DE
        LD (HL),0
        LD BC,36-13
        LDIR
        LD DE,SUBFCB
        LD C,15
        CALL BDOS
        INC A
        RET

; SUBLIN: during a SUBMIT run, the next command of $$$.SUB into CLINE, shown; NZ when there
; was one.
SUBLIN: LD A,(SUBON)
        OR A
        RET Z
        CALL SUBOPN
        JR Z,SUBOFF             ; gone
        LD C,11
        CALL BDOS               ; a key ends the run
        OR A
        JR NZ,SUBDEL
        LD A,(SUBFCB+15)        ; the records left
        OR A
        JR Z,SUBDEL
        DEC A
        LD (SUBFCB+32),A        ; the last one
        LD DE,SUBFCB
        LD C,20
        CALL BDOS
        OR A
        JR NZ,SUBDEL
        LD HL,SUBFCB+15         ; taken off the file
        DEC (HL)
        LD DE,SUBFCB
        LD C,16
        CALL BDOS
        LD HL,DBUFF             ; the command, as function 10 gives a line
        LD DE,CLINE+1
        LD BC,128
        LDIR
        LD A,(CLINE+1)
        AND 7FH
        LD (CLINE+1),A
        LD B,A
        LD HL,CLINE+2
        INC B
SUBL1:  DEC B
        JR Z,SUBL2
        LD A,(HL)
        CALL CHOUT
        INC HL
        JR SUBL1
SUBL2:  OR 1
        RET
SUBDEL: LD DE,SUBFCB
        LD C,19
        CALL BDOS
SUBOFF: XOR A
        LD (SUBON),A
        RET
SUBNAM: DB 1                    ; drive A
        DEFM '$$$     SUB'

; UPCASE: A in capitals.
UPCASE:  CP 'a'
        RET C
        CP 'z'+1
        RET NC
        SUB 20H
        RET

; CRLF: a new line.
CRLF:   LD A,0DH
        CALL CHOUT
        LD A,0AH
        JP CHOUT

; PSTR: the zero-terminated text at HL.
PSTR:   LD A,(HL)
        OR A
        RET Z
        CALL CHOUT
        INC HL
        JR PSTR

COMTYP: DEFM 'COM'
MNOFIL: DEFM 'No file'
        DB 0
MEXIST: DEFM 'File exists'
        DB 0
MNOSP:  DEFM 'No space'
        DB 0
MALL:   DEFM 'All (Y/N)?'
        DB 0
MBIG:   DEFM 'Program too big'
        DB 0

; The command line's variables, CCPRSZ bytes that end at CCPRTOP (the system around gives it)
CCPRSZ  EQU 246
CCPRAM  EQU CCPRTOP-CCPRSZ
CLINE   EQU CCPRAM          ; (130) the typed line, for function 10: its room, its length, the characters
CMDSTA  EQU CCPRAM+130      ; (2) where the command's word begins
CPTR    EQU CCPRAM+132      ; (2) where its arguments begin
CMDFCB  EQU CCPRAM+134      ; (36) the program's name
TFCB    EQU CCPRAM+170      ; (36) the commands' names (REN: old at 0, new at 16)
DIRCOL  EQU CCPRAM+206      ; DIR: names in this row so far
DIRANY  EQU CCPRAM+207      ; DIR: 1 once a name was shown
SAVCNT  EQU CCPRAM+208      ; SAVE: pages
SUBFCB  EQU CCPRAM+209      ; (36) $$$.SUB
SUBON   EQU CCPRAM+245      ; not 0 during a SUBMIT run
