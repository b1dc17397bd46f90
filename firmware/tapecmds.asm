; tapecmds.asm - SAVE and LOAD: memory to and from the cassette.
;
; A saved file is two blocks: the first holds the program's name (flag 81h), the second the
; address of the data (2 bytes, low first) and then the data (flag 41h: the last block).
; LOAD also takes files of several data blocks, each beginning with its address.

; GETNAM: the name at HL (in double quotes, or up to the next space) into TNAME; A = its
; length (0: no name). HL ends after it.
GETNAM: CALL SKIPSP
        LD DE,TNAME
        LD BC,NAMMAX*256+20H    ; B = room, C = the character that ends the name
        CP 22H                  ; a double quote
        JR NZ,GETNM1
        LD C,A
        INC HL
GETNM1: LD A,(HL)
        OR A
        JR Z,GETNM4             ; the line ends
        INC HL
        CP C
        JR Z,GETNM3             ; the name ends
        INC B                   ; room for one more?
        DEC B
        JR Z,GETNM2
        LD (DE),A
        INC DE
        DEC B
        JR GETNM1
GETNM2: LD HL,ENAME
        JP ERROR
GETNM3: CP 20H                  ; after a closing quote: a space or the end
        JR Z,GETNM4
        LD A,(HL)
        OR A
        JR Z,GETNM4
        CP 20H
        JR NZ,GETNM2
GETNM4: XOR A
        LD (DE),A
        LD A,NAMMAX
        SUB B
        RET

; SAVE name addr len
CSAVE:  CALL GETNAM
        OR A
        JR NZ,CSAV1
        LD HL,ENONAM
        JP ERROR
CSAV1:  PUSH AF                 ; the name's length
        CALL NEEDNM
        LD (TADDR),DE
        CALL NEEDNM
        LD (TCOUNT),DE
        CALL ENDARG
        LD HL,2                 ; the data block holds the address too
        ADD HL,DE
        JP C,ERRNUM             ; longer than a block can be
        POP AF
        PUSH HL
        DI
        LD C,A                  ; the name block
        LD B,0
        LD HL,TNAME
        LD A,81H
        CALL TWRBLK
        POP BC                  ; the data block
        LD A,41H
        CALL TWRBEG             ; cassette.asm: command, checksum, length
        LD A,(TADDR)
        CALL TPUTS
        LD A,(TADDR+1)
        CALL TPUTS
        DEC BC
        DEC BC
        LD HL,(TADDR)
        CALL TWRB1              ; cassette.asm: the data, the flag, the checksum, the end
        EI
        LD HL,MSAVED
        LD DE,TNAME
; TSHOW: show "message name address length": HL = the message, DE = the name.
TSHOW:  CALL PUTSTR
        EX DE,HL
        CALL PUTSTR
        LD A,20H
        CALL PUTCH
        LD HL,(TADDR)
        CALL PHEX4
        LD A,20H
        CALL PUTCH
        LD HL,(TCOUNT)
        CALL PHEX4
        JP NEWLN

; LOAD [name [addr]]: the next file on the cassette; with a name, only a file of that name;
; with an address, the data go there instead of where they came from.
CLOAD:  CALL GETNAM
        LD DE,0
        CALL GETNUM
        LD A,1                  ; TFIRST: 1 = first data block to come, 2 = and moved to TMOVE
        JR C,CLOD1
        INC A
CLOD1:  LD (TFIRST),A
        LD (TMOVE),DE
        CALL ENDARG
        LD HL,0
        LD (TSTART),HL
        LD (TCOUNT),HL
        DI
        XOR A
        LD (SNAME),A            ; no file seen yet
CLNEXT: CALL TRDBEG             ; the name block
        JP C,CLNONE
        LD A,B                  ; a file always has a name: an empty block is no file
        OR C
        JP Z,CLNONE
        LD DE,FNAME             ; the name, as much as FNAME holds
        LD L,NAMMAX             ; room left
CLOD2:  LD A,B
        OR C
        JR Z,CLOD3
        CALL TGETS
        DEC BC
        INC L
        DEC L
        JR Z,CLOD2
        LD (DE),A
        INC DE
        DEC L
        JR CLOD2
CLOD3:  XOR A
        LD (DE),A
        CALL TRDEND
        JP NZ,CLNF              ; not a block
        BIT 7,A
        JP Z,CLNF               ; not a file's first block
        LD B,A
        LD A,(TNAME)            ; a name asked for must be the name found
        OR A
        JR Z,CLOD4
        PUSH BC
        CALL NAMEEQ
        POP BC
        JP NZ,CLSKIP
CLOD4:  BIT 6,B                 ; a file of its name alone
        JR NZ,CLOD8
CLOD5:  CALL TRDBEG             ; a data block
        JP C,CLERR
        LD A,B                  ; it begins with its address
        OR A
        JR NZ,CLOD6
        LD A,C
        CP 2
        JP C,CLERR
CLOD6:  CALL TGETS
        LD L,A
        CALL TGETS
        LD H,A
        DEC BC
        DEC BC
        CALL TPLACE             ; HL = where its data go
        PUSH HL
        LD HL,(TCOUNT)
        ADD HL,BC
        LD (TCOUNT),HL
        POP HL
CLOD7:  LD A,B
        OR C
        JR Z,CLOD9
        CALL TGETS
        LD (HL),A
        INC HL
        DEC BC
        JR CLOD7
CLOD9:  CALL TRDEND
        JP NZ,CLERR
        BIT 6,A
        JR Z,CLOD5              ; more blocks follow
CLOD8:  EI
        LD HL,(TSTART)
        LD (TADDR),HL
        LD HL,MLOADD
        LD DE,FNAME
        JP TSHOW

; CLSKIP: another file: read it to its end, so that the cassette moves on to the file after
; it, and look there, as the machine's own LOAD reads on through a tape. The first name seen
; coming round again ends the search after one full pass.
CLSKIP: BIT 6,B
        JR NZ,CLSK4
CLSK1:  CALL TRDBEG
        JR C,CLNF
CLSK2:  LD A,B
        OR C
        JR Z,CLSK3
        CALL TGETS
        DEC BC
        JR CLSK2
CLSK3:  CALL TRDEND
        JR NZ,CLNF
        BIT 6,A
        JR Z,CLSK1
CLSK4:  LD A,(SNAME)
        OR A
        JR NZ,CLSK5
        LD HL,FNAME             ; the first file seen
        LD DE,SNAME
        LD BC,NAMMAX+1
        LDIR
        JP CLNEXT
CLSK5:  LD HL,SNAME
        CALL NAMEQH
        JP NZ,CLNEXT
CLNF:   LD HL,ENOTF
        JR CLERR1
CLNONE: LD A,(SNAME)            ; nothing more to read: not found, or nothing chosen at all
        OR A
        JR NZ,CLNF
        LD HL,ENOSEL
        JR CLERR1
CLERR:  LD HL,ETAPE
CLERR1: LD A,NULLCOM            ; the COP stops the cassette
        CALL COPCMD
        EI
        JP ERROR

; TPLACE: HL = the address a data block gives -> HL = where its data go. The first block
; sets TSTART and, when an address was given, the move TMOVE that applies to every block.
TPLACE: LD A,(TFIRST)
        OR A
        JR Z,TPLC3
        CP 1
        JR NZ,TPLC1
        LD DE,0                 ; no address given: no move
        LD (TMOVE),DE
        JR TPLC2
TPLC1:  PUSH HL                 ; TMOVE = the address given - the file's address
        EX DE,HL
        LD HL,(TMOVE)
        OR A
        SBC HL,DE
        LD (TMOVE),HL
        POP HL
TPLC2:  XOR A
        LD (TFIRST),A
        CALL TPLC3
        LD (TSTART),HL
        RET
TPLC3:  LD DE,(TMOVE)
        ADD HL,DE
        RET

; NAMEEQ: Z when TNAME and FNAME are the same name, capitals and small letters alike;
; NAMEQH the same for the name at HL and FNAME.
NAMEEQ: LD HL,TNAME
NAMEQH: LD DE,FNAME
NMEQ1:  LD A,(DE)
        CALL UPPER
        LD C,A
        LD A,(HL)
        CALL UPPER
        CP C
        RET NZ
        OR A
        RET Z
        INC HL
        INC DE
        JR NMEQ1

MSAVED: DEFM 'Saved '
        DB 0
MLOADD: DEFM 'Loaded '
        DB 0
ENAME:  DEFM 'Bad name'
        DB 0
ENONAM: DEFM 'Name missing'
        DB 0
ENOTF:  DEFM 'File not found'
        DB 0
ETAPE:  DEFM 'Tape error'
        DB 0
ENOSEL: DEFM 'Nothing to load: choose the file with'
        DB 0DH
        DEFM 'Tape > Select File For Loading'
        DB 0DH
        DEFM 'or load a tape'
        DB 0
