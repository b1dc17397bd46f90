; bdos.asm - the BDOS: the CP/M 2.2 calls that ordinary programs use. A program calls 0005h
; with the function in C and its parameter in DE; the result comes back in A and L (a byte) or
; HL (a word, B = H). IX and IY are kept; the BDOS works on a stack of its own.
;
; Files: the directory is read and written one 128-byte record at a time through the BIOS.
; A directory entry covers up to 16 blocks of 4 KB, that is four logical extents of 16 KB
; (EXM = 3); its byte 12 is the highest extent it holds and byte 15 the records of that extent.
; A file control block (FCB) carries one logical extent: its blocks (bytes 16-31, as in the
; entry), the records the extent holds (rc, byte 15) and the next record (cr, byte 32).
; Blocks a program writes are taken from the allocation bits at once and reach the directory
; when the extent is closed, as in CP/M.

; BDRST: from the warm start: every disk logged out and writable, drive and user from page
; zero.
BDRST:  XOR A
        LD (LSTECH),A           ; no printer echo
        LD (LOGVEC),A
        LD (ROVEC),A
        DEC A
        LD (DIRREC),A           ; no directory record held
        LD (DIRDSK),A
        LD HL,DBUFF
        LD (DMA),HL
        LD A,(DRVUSR)
        RRCA
        RRCA
        RRCA
        RRCA
        AND 0FH
        LD (USRNUM),A
        LD A,(DRVUSR)
        AND 0FH
        CP 2
        JR C,BDRS1
        XOR A
BDRS1:  LD (CURDSK),A
        RET

BDOS:   LD A,C
        CP 2
        JR Z,BCOUT              ; a character on the console: the call programs make most
        PUSH IX
        LD (USERSP),SP
        LD SP,BDSTK
        LD HL,BDEXIT
        PUSH HL
        LD A,C
        CP NFUNC
        JR NC,RETZ
        LD L,A
        LD H,0
        ADD HL,HL
        LD BC,FTAB
        ADD HL,BC
        LD A,(HL)
        INC HL
        LD H,(HL)
        LD L,A
        PUSH DE
        POP IX                  ; the parameter, as an FCB's address
        LD A,E                  ; and as a byte
        JP (HL)
BDEXIT: LD SP,(USERSP)
        POP IX
        LD A,L
        LD B,H
        RET

; 2: the character in E, straight on (the result is 0 as from RETZ).
; KHINT's two bytes, read at once, send it the whole way (CHOUT) only while a key may wait
; or the printer echoes.
BCOUT:  LD (USERSP),SP
        LD SP,BDSTK
        LD HL,(KHINT)
        LD A,L
        OR H
        LD A,E
        JR NZ,BCOUT1
        CP 09H
        JR Z,BCOUT1
        LD C,A
        CALL CONOUT
BCOUT2: LD SP,(USERSP)
        XOR A
        LD L,A
        LD H,A
        LD B,A
        RET
BCOUT1: CALL CHOUT
        JR BCOUT2

; The functions end with the result in HL; these give a byte in A, 0, 1 or 0FFh.
RETZ:   XOR A
RETA:   LD L,A
        LD H,0
        RET
RET1:   LD A,1
        JR RETA
RETFF:  LD A,0FFH
        JR RETA

FTAB:   DW WBOOT,FCONIN,RETZ,FREADER,FPUNCH,FLIST,FDIRIO,FGETIO,FSETIO,FPRINT  ; 0-9 (2 is BCOUT)
        DW FRDBUF,FCONST,FVERS,FRESET,FSELECT,FOPEN,FCLOSE,FSFIRST,FSNEXT,FDELETE ; 10-19
        DW FRDSEQ,FWRSEQ,FMAKE,FRENAME,FLOGIN,FCURDSK,FSETDMA,FALV,FWPROT,FROVEC   ; 20-29
        DW FATTR,FDPB,FUSER,FRDRND,FWRRND,FSIZE,FSETRND,FRSTDRV,RETZ,RETZ         ; 30-39
        DW FWRRND                                                                  ; 40
NFUNC   EQU 41

; ---- console

; 1: a key, shown.
FCONIN: CALL CONIN
        PUSH AF
        CALL ECHO
        POP AF
        JR RETA

; ECHO: shows the key in A when it is a character, CR, LF, BS or TAB.
ECHO:   CP 20H
        JR NC,CHOUT
        CP 0DH
        JR Z,CHOUT
        CP 0AH
        JR Z,CHOUT
        CP 08H
        JR Z,CHOUT
        CP 09H
        RET NZ
; CHOUT: the character in A on the console, TAB as spaces to the next column of eight, after
; a look at the keys typed meanwhile (CONBRK). Keeps BC, DE, HL.
CHOUT:  CALL CONBRK
        PUSH HL
        PUSH DE
        PUSH BC
        CP 09H
        JR NZ,CHOUT2
CHOUT1:  LD A,' '
        CALL CONPUT
        CALL CONCOL
        AND 7
        JR NZ,CHOUT1
        JR CHOUT3
CHOUT2:  CALL CONPUT
CHOUT3:  POP BC
        POP DE
        POP HL
        RET

; CONPUT: the character in A on the console, and on the printer while ^P has it echoed there.
CONPUT: LD C,A
        LD A,(LSTECH)
        OR A
        JP Z,CONOUT
        PUSH BC
        CALL CONOUT
        POP BC
        JP LIST

; CONBRK: a key typed while output goes on: ^S holds the output until the next key, and
; restarts the system when that is ^C; ^P turns the printer echo on or off; any other key is
; kept for the next input (the BIOS's LOOKAH), and while one is kept no other is looked at.
; KEYWT tells cheaply whether the kernel holds a key. Keeps all registers but F.
CONBRK: PUSH AF
        LD A,(LOOKAH)
        OR A
        JR NZ,CONBR9
        CALL KEYWT
        JR Z,CONBR9
        PUSH HL
        PUSH DE
        PUSH BC
        CALL CONST
        OR A
        JR Z,CONBR8
        LD A,(LOOKAH)
        CP 10H
        JR Z,CONBR1
        CP 13H
        JR NZ,CONBR8
        CALL CONIN              ; the ^S
        CALL CONIN
        CP 03H
        JP Z,WARMJP
        JR CONBR8
CONBR1: CALL CONIN              ; the ^P
        CALL LSTTGL
CONBR8: POP BC
        POP DE
        POP HL
CONBR9: POP AF
        RET

; LSTTGL: the printer echo on when it was off, off when it was on.
LSTTGL: LD A,(LSTECH)
        XOR 1
        LD (LSTECH),A
        RET

; 3, 4, 5: the reader, punch and printer.
FREADER: CALL READER
        JP RETA
FPUNCH: LD C,E
        CALL PUNCH
        JP RETZ
FLIST:  LD C,E
        CALL LIST
        JP RETZ

; 6: E = 0FFh: a key or 0, not shown; E = 0FEh: the console status; else E is shown as it is.
FDIRIO: CP 0FEH
        JR C,FDIR1
        JP Z,FCONST
        CALL CONST
        OR A
        JP Z,RETA
        CALL CONIN
        JP RETA
FDIR1:  LD C,E
        CALL CONOUT
        JP RETZ

; 7, 8: the I/O byte.
FGETIO: LD A,(IOBYTE)
        JP RETA
FSETIO: LD (IOBYTE),A
        JP RETZ

; 9: the text at DE up to a "$": the system shows as much of it as it can at once (CONTXT),
; this the characters it leaves.
FPRINT: CALL CONBRK
        LD A,(LSTECH)
        OR A
        CALL Z,CONTXT           ; echoed to the printer: a character at a time
        LD A,(DE)
        CP '$'
        JP Z,RETZ
        CALL CHOUT
        INC DE
        JR FPRINT

; 10: a line typed into the buffer at DE: byte 0 the most characters, byte 1 gets the number
; typed, the characters follow. As in CP/M, RETURN ends the line, and so does the last place
; of the buffer; BS or DEL takes the last character back, ^X (or ESC) all of them; ^U starts
; the line again and ^R shows it again, both after a "#" on a new row; ^E goes on on a new row;
; ^C as the first key restarts the system; ^P is not kept but turns the echo of the console
; on the printer on or off. Other control keys are kept, shown as ^ and their letter, TAB as spaces.
FRDBUF: CALL CONCOL
        LD (STRCOL),A
        LD B,0                  ; characters so far
FRDB1:  LD A,B
        CP (IX+0)
        JR NC,FRDB5             ; the buffer is full
        PUSH BC
        CALL CONIN
        POP BC
        CP 0DH
        JR Z,FRDB5
        CP 0AH
        JR Z,FRDB5
        CP 08H
        JR Z,FRDB3
        CP 7FH
        JR Z,FRDB3
        CP 1BH
        JR Z,FRDB4
        CP 18H
        JR Z,FRDB4
        CP 15H
        JR Z,FRDB6
        CP 12H
        JR Z,FRDB7
        CP 10H
        JR Z,FRDBP
        CP 05H
        JR Z,FRDB9
        CP 03H
        JR NZ,FRDB2
        LD C,A
        LD A,B
        OR A
        JP Z,WARMJP
        LD A,C
FRDB2:  CALL LINEAT
        LD (HL),A
        INC B
        CALL LNSHOW
        JR FRDB1
FRDBP:  CALL LSTTGL
        JR FRDB1
FRDB3:  CALL RUBOUT
        JR FRDB1
FRDB4:  CALL RUBOUT
        JR NZ,FRDB4
        JR FRDB1
FRDB6:  LD B,0
FRDB7:  CALL NEWROW
        LD C,B
        INC C
        CALL LINBEG
FRDB8:  DEC C
        JR Z,FRDB1
        LD A,(HL)
        CALL LNSHOW
        INC HL
        JR FRDB8
FRDB9:  LD A,0DH
        CALL CHOUT
        LD A,0AH
        CALL CHOUT
        JR FRDB1
FRDB5:  LD (IX+1),B
        LD A,0DH
        CALL CHOUT
        JP RETZ

; LINEAT: HL = the place of character B of the line at IX; LINBEG: of its first. Keeps A.
LINBEG: PUSH BC
        LD B,0
        CALL LINEAT
        POP BC
        RET
LINEAT: PUSH IX
        POP HL
        INC HL
        INC HL
        PUSH DE
        LD E,B
        LD D,0
        ADD HL,DE
        POP DE
        RET

; LNSHOW: the line's character in A as function 10 shows it. Keeps BC, DE, HL.
LNSHOW: CP 20H
        JP NC,CHOUT
        CP 09H
        JP Z,CHOUT
        PUSH AF
        LD A,'^'
        CALL CHOUT
        POP AF
        ADD A,40H
        JP CHOUT

; NEWROW: "#", a new row and spaces up to the line's first column. Keeps BC, HL.
NEWROW: LD A,'#'
        CALL CHOUT
        LD A,0DH
        CALL CHOUT
        LD A,0AH
        CALL CHOUT
        LD A,(STRCOL)
        LD D,A
        INC D
NEWR1:  DEC D
        RET Z
        LD A,' '
        CALL CHOUT
        JR NEWR1

; COLAT: A = the column after the first B characters of the line as shown. Keeps BC, DE.
COLAT:  PUSH BC
        CALL LINBEG
        LD A,(STRCOL)
        LD C,A
        INC B
COLA1:  DEC B
        JR Z,COLA3
        LD A,(HL)
        INC HL
        CP 09H
        JR NZ,COLA2
        LD A,C
        OR 7
        LD C,A
        INC C
        JR COLA1
COLA2:  CP 20H
        INC C                   ; keeps the carry
        JR NC,COLA1
        INC C                   ; ^ and a letter
        JR COLA1
COLA3:  LD A,C
        POP BC
        RET

; RUBOUT: takes the last character (B of them) off the line and the screen, all the places it
; took there. NZ while some are left.
RUBOUT: LD A,B
        OR A
        RET Z
        CALL COLAT
        LD D,A
        DEC B
        CALL COLAT
        NEG
        ADD A,D
        LD D,A                  ; the places it took
RUB1:   LD A,08H
        CALL CHOUT
        LD A,' '
        CALL CHOUT
        LD A,08H
        CALL CHOUT
        DEC D
        JR NZ,RUB1
        LD A,B
        OR A
        RET

; 11: 0FFh when a key waits.
FCONST: CALL CONST
        JP RETA

; 12: version 2.2.
FVERS:  LD HL,0022H
        RET

; ---- disks

; 13: all disks logged out and writable, drive A, the record buffer at 0080h.
FRESET: XOR A
        LD (LOGVEC),A
        LD (ROVEC),A
        LD (CURDSK),A
        LD HL,DBUFF
        LD (DMA),HL
        CALL SELECT
        JP RETZ

; 14: E = the drive that becomes current.
FSELECT: CALL SELECT
        LD (CURDSK),A
        LD B,A
        LD A,(DRVUSR)
        AND 0F0H
        OR B
        LD (DRVUSR),A
        JP RETZ

; 24: the logged-in drives, a bit each.
FLOGIN: LD A,(LOGVEC)
        JP RETA

; 25: the current drive.
FCURDSK: LD A,(CURDSK)
        JP RETA

; 26: DE = the record buffer.
FSETDMA: LD (DMA),DE
        JP RETZ

; 27: the current drive's allocation bits.
FALV:   LD A,(CURDSK)
        CALL SELECT
        LD HL,(CURALV)
        RET

; 28: the current drive becomes read-only until it is reset (13, 37).
FWPROT: LD A,(CURDSK)
        CALL DRVBIT
        LD HL,ROVEC
        OR (HL)
        LD (HL),A
        JP RETZ

; 29: the read-only drives, a bit each.
FROVEC: LD A,(ROVEC)
        JP RETA

; 31: the disk parameter block (the same for both drives).
FDPB:   LD HL,DPB
        RET

; 32: E = 0FFh: A = the user number; else E becomes the user number.
FUSER:  CP 0FFH
        JR NZ,FUSR1
        LD A,(USRNUM)
        JP RETA
FUSR1:  AND 0FH
        LD (USRNUM),A
        RLCA
        RLCA
        RLCA
        RLCA
        LD B,A
        LD A,(DRVUSR)
        AND 0FH
        OR B
        LD (DRVUSR),A
        JP RETZ

; 37: DE = drives to log out, a bit each; they are writable again.
FRSTDRV: LD HL,LOGVEC
        CALL FRST1
        LD HL,ROVEC
FRST1:  LD A,(HL)
        CPL
        OR E
        CPL
        LD (HL),A
        JP RETZ

; SELECT: A = drive (0 or 1): it becomes the one the call works on, logged in when it is not.
; Keeps A. Another drive: "Bdos Err On X: Select" and, after a key, the warm start.
SELECT: LD (ACTDSK),A
        CP 2
        LD HL,MSEL
        JP NC,BDFAT
        LD HL,ALV0
        OR A
        JR Z,SEL1
        LD HL,ALV1
SEL1:   LD (CURALV),HL
        LD C,A
        CALL SELDSK
        LD A,(DIRDSK)           ; the directory record held is another drive's
        LD HL,ACTDSK
        CP (HL)
        JR Z,SEL2
        LD A,(HL)
        LD (DIRDSK),A
        LD A,0FFH
        LD (DIRREC),A
SEL2:   LD A,(ACTDSK)
        CALL DRVBIT
        LD HL,LOGVEC
        AND (HL)
        LD A,(ACTDSK)
        RET NZ                  ; NC: logged in
        CALL LOGIN
        LD A,(ACTDSK)
        OR A
        RET

; LOGIN: the allocation bits of the drive ACTDSK from its directory.
LOGIN:  CALL HOME
        LD A,0FFH
        LD (DIRREC),A
        LD HL,(CURALV)
        LD B,(DSM+8)/8
LOGN1:  LD (HL),0
        INC HL
        DJNZ LOGN1
        XOR A                   ; block 0: the directory
        CALL SETBIT
        XOR A
LOGN2:  PUSH AF
        CALL GETENT
        LD A,(HL)
        CP 20H                  ; 0E5h: unused; other codes above 1Fh are not files
        JR NC,LOGN4
        LD DE,16
        ADD HL,DE
        LD B,16
LOGN3:  LD A,(HL)
        PUSH HL
        PUSH BC
        CALL BLKUSE
        POP BC
        POP HL
        INC HL
        DJNZ LOGN3
LOGN4:  POP AF
        INC A
        CP NDIR
        JR C,LOGN2
        LD A,(ACTDSK)
        CALL DRVBIT
        LD HL,LOGVEC
        OR (HL)
        LD (HL),A
        RET

; DRVBIT: A = drive -> A = its bit, 1 << drive. Uses B.
DRVBIT: LD B,A
        INC B
        LD A,80H
DRVB1:  RLCA
        DJNZ DRVB1
        RET

; CHKRO: the drive the call works on must be writable: "Bdos Err On X: R/O" and, after a
; key, the warm start when it is not. Uses A, B, HL.
CHKRO:  LD A,(ACTDSK)
        CALL DRVBIT
        LD HL,ROVEC
        AND (HL)
        RET Z
        LD HL,MRO
        JR BDFAT

; CHKFRO: the entry or FCB at HL must not carry the read-only attribute (t1', bit 7 of byte
; 9): "Bdos Err On X: File R/O" and, after a key, the warm start when it does.
CHKFRO: PUSH HL
        LD BC,9
        ADD HL,BC
        BIT 7,(HL)
        POP HL
        RET Z
        LD HL,MFRO
; BDFAT: the error at HL; after a key, the warm start.
BDFAT:  CALL BDERR
        JP WBOOT

; BDERR: "Bdos Err On X: " and the text at HL on a new line, X the drive the call works on;
; waits for a key. A = the key.
BDERR:  PUSH HL
        CALL CRLF
        LD HL,MBDERR
        CALL PSTR
        LD A,(ACTDSK)
        ADD A,'A'
        CALL CHOUT
        LD A,':'
        CALL CHOUT
        LD A,' '
        CALL CHOUT
        POP HL
        CALL PSTR
        CALL CONIN
        PUSH AF
        CALL CRLF
        POP AF
        RET

; BLKUSE: A = a block from an entry: marked as in use (0 and numbers past the disk are not).
BLKUSE: OR A
        RET Z
        CP DSM+1
        RET NC
; SETBIT: A = block: marked as in use.
SETBIT: CALL BITADR
        LD A,(HL)
        OR B
        LD (HL),A
        RET

; CLRBIT: A = block: marked as free.
CLRBIT: OR A
        RET Z
        CP DSM+1
        RET NC
        CALL BITADR
        LD A,B
        CPL
        AND (HL)
        LD (HL),A
        RET

; BITADR: A = block -> HL = its byte of the allocation bits, B = its bit (block 0 is bit 7 of
; the first byte, as in CP/M).
BITADR: PUSH AF
        RRCA
        RRCA
        RRCA
        AND 1FH
        LD E,A
        LD D,0
        LD HL,(CURALV)
        ADD HL,DE
        POP AF
        AND 7
        LD B,80H
        RET Z
BITA1:  SRL B
        DEC A
        JR NZ,BITA1
        RET

; ALLOC: A = a free block, now in use; C when the disk is full.
ALLOC:  LD C,1
ALOC1:  LD A,C
        CALL BITADR
        LD A,(HL)
        AND B
        JR Z,ALOC2
        INC C
        LD A,C
        CP DSM+1
        JR C,ALOC1
        SCF
        RET
ALOC2:  LD A,(HL)
        OR B
        LD (HL),A
        LD A,C
        OR A
        RET

; DREC: A = 0 to read, 1 to write the data record HL (block x 32 + record; the directory is
; block 0) to or from the 128 bytes at DE. A = 0 done, else an error.
DREC:   PUSH AF
        PUSH DE
        LD BC,RESTRK            ; the track: the reserved ones + record / 40
        LD DE,RECSPT
DREC1:  OR A
        SBC HL,DE
        JR C,DREC2
        INC BC
        JR DREC1
DREC2:  ADD HL,DE               ; the record in its track
        PUSH HL
        CALL SETTRK
        POP BC
        CALL SETSEC
        POP BC
        CALL SETDMA
        POP AF
        OR A
        JR NZ,DREC3
        CALL READ
        JR DREC4
DREC3:  CALL WRITE
DREC4:  OR A
        RET Z
; A record the disk would not give or take: "Bdos Err On X: Bad Sector". STOP (^C) gives the
; warm start; any other key goes on as if the record had been moved.
        LD HL,MBADS
        CALL BDERR
        CP 03H
        JP Z,WBOOT
        XOR A
        RET

; GETENT: A = directory entry 0..127 -> HL = its place in DIRBUF, its record read when DIRBUF
; holds another. Uses BC, DE.
GETENT: PUSH AF
        RRCA
        RRCA
        AND 1FH                 ; its record
        LD HL,DIRREC
        CP (HL)
        JR Z,GETE1
        LD (HL),A
        LD L,A
        LD H,0
        LD DE,DIRBUF
        XOR A
        CALL DREC
GETE1:  POP AF
        AND 3
        RRCA
        RRCA
        RRCA                    ; x 32
        LD L,A
        LD H,0
        LD DE,DIRBUF
        ADD HL,DE
        RET

; PUTDIR: DIRBUF back to its directory record.
PUTDIR: LD A,(DIRREC)
        LD L,A
        LD H,0
        LD DE,DIRBUF
        LD A,1
        JP DREC

; ---- finding entries

; SRCH: the first entry that fits the FCB at IX (SRCHN: 12 compares user, name and type; 13
; also the extent, under the extent mask; 15 also the module byte 14; "?" fits any character,
; and "?" as the drive byte any entry at all, unused ones too). NC: found, HL = the entry,
; A = its place in its record (0-3); C: none.
SRCH:   LD A,0FFH
        LD (DIRIDX),A
; SNEXT: the next one.
SNEXT:  LD A,(DIRIDX)
        INC A
        CP NDIR
        JR NC,SNXT2
        LD (DIRIDX),A
        CALL GETENT
        CALL MATCH
        JR NZ,SNEXT
        LD A,(DIRIDX)
        AND 3
        RET                     ; NC from AND
SNXT2:  LD (DIRIDX),A           ; stays at the end
        SCF
        RET

; MATCH: Z when the entry at HL fits the FCB at IX. Keeps HL.
MATCH:  LD A,(IX+0)
        CP '?'
        RET Z
        LD A,(HL)
        CP 0E5H
        JR Z,MATN
        LD A,(USRNUM)
        CP (HL)
        RET NZ
        PUSH HL
        PUSH IX
        POP DE
        LD B,11
MAT1:   INC HL
        INC DE
        LD A,(DE)
        CP '?'
        JR Z,MAT2
        XOR (HL)
        AND 7FH
        JR NZ,MATX
MAT2:   DJNZ MAT1
        LD A,(SRCHN)
        CP 13
        JR C,MATOK
        INC HL
        INC DE
        LD A,(DE)               ; the extent
        CP '?'
        JR Z,MAT3
        XOR (HL)
        AND 1FH-EXM
        JR NZ,MATX
MAT3:   LD A,(SRCHN)
        CP 15
        JR C,MATOK
        INC HL
        INC DE
        INC HL
        INC DE
        LD A,(DE)               ; the module
        CP '?'
        JR Z,MATOK
        XOR (HL)
        AND 3FH
        JR NZ,MATX
MATOK:  XOR A
MATX:   POP HL
        RET
MATN:   OR A                    ; 0E5h: NZ
        RET

; FCBSEL: the drive the FCB at IX names (0: the current one) becomes the one the call works
; on (SELECT).
FCBSEL: LD A,(IX+0)
        CP '?'
        JR Z,FCBS1
        AND 1FH
        JR Z,FCBS1
        DEC A
        JP SELECT
FCBS1:  LD A,(CURDSK)
        JP SELECT

; OPENX: the entry of the FCB's extent (IX+12) and module (IX+14) into the FCB, with the
; records of that extent: all 128 when the entry goes past it, none when it ends before it.
; C when there is none.
OPENX:  LD A,15
        LD (SRCHN),A
        CALL SRCH
        RET C
        LD C,(IX+12)            ; the extent asked for
        PUSH BC
        PUSH HL
        INC HL
        PUSH IX
        POP DE
        INC DE
        LD BC,31
        LDIR
        POP HL
        POP BC
        LD (IX+12),C
        LD DE,12
        ADD HL,DE
        LD A,(HL)               ; the entry's highest extent
        CP C
        JR Z,OPNX2
        LD A,0
        JR C,OPNX1              ; it ends before the extent asked for
        LD A,80H
OPNX1:  LD (IX+15),A
OPNX2:  XOR A
        RET

; CLOSEX: the FCB's extent back into its entry: the blocks it took, and its extent and records
; when they go further than the entry's. C when there is no entry.
CLOSEX: LD A,15
        LD (SRCHN),A
        CALL SRCH
        RET C
        PUSH HL
        LD DE,16
        ADD HL,DE
        PUSH IX
        POP DE
        LD A,16
        ADD A,E
        LD E,A
        LD A,D
        ADC A,0
        LD D,A
        LD B,16
CLSX1:  LD A,(DE)
        OR A
        JR Z,CLSX2
        LD (HL),A
CLSX2:  INC HL
        INC DE
        DJNZ CLSX1
        POP HL
        LD DE,12
        ADD HL,DE
        LD A,(IX+12)
        CP (HL)
        JR C,CLSX4              ; an earlier extent: the entry's stay
        LD (HL),A               ; this one or a later: its number and records, as CP/M (SUBMIT's
                                ; command line shortens $$$.SUB so)
        INC HL
        INC HL
        INC HL
        LD A,(IX+15)
        LD (HL),A
CLSX4:  CALL PUTDIR
        XOR A
        RET

; MAKEX: a new entry for the FCB at IX (its extent and module, no records, no blocks).
; C when the directory is full.
MAKEX:  XOR A
MKX1:   PUSH AF
        CALL GETENT
        LD A,(HL)
        CP 0E5H
        JR Z,MKX2
        POP AF
        INC A
        CP NDIR
        JR C,MKX1
        SCF
        RET
MKX2:   POP AF
        XOR A
        LD (IX+13),A
        LD (IX+15),A
        PUSH IX
        POP DE
        PUSH HL
        LD HL,16
        ADD HL,DE
        LD B,16
MKX3:   LD (HL),A
        INC HL
        DJNZ MKX3
        POP HL
        PUSH HL
        EX DE,HL
        LD BC,32
        LDIR
        POP HL
        LD A,(USRNUM)
        LD (HL),A
        CALL PUTDIR
        XOR A
        RET

; NEXTEX: the FCB at IX moves to the start of its next extent.
NEXTEX: LD (IX+32),0
        LD A,(IX+12)
        INC A
        CP 32
        JR C,NXEX1
        INC (IX+14)             ; past extent 31: the next module
        XOR A
NXEX1:  LD (IX+12),A
        RET

; ---- files

; 15: open the file (its extent IX+12).
FOPEN:  CALL FCBSEL
        LD (IX+14),0
        CALL OPENX
        JP C,RETFF
        JP RETZ

; 16: close: the FCB's extent into the directory (not on a read-only drive, which no record
; reached).
FCLOSE: CALL FCBSEL
        LD A,(ACTDSK)
        CALL DRVBIT
        LD HL,ROVEC
        AND (HL)
        JP NZ,RETZ
        CALL CLOSEX
        JP C,RETFF
        JP RETZ

; 22: make a file: a new entry.
FMAKE:  CALL FCBSEL
        CALL CHKRO
        LD (IX+14),0
        CALL MAKEX
        JP C,RETFF
        JP RETZ

; 17: the first entry that fits; its record goes to the record buffer, A = its place there.
FSFIRST: CALL FCBSEL
        LD (SRCHDK),A
        LD (SRCHFC),IX
        LD A,(IX+0)
        CP '?'
        JR Z,FSF1
        LD A,(IX+12)
        CP '?'
        JR Z,FSF1
        LD (IX+14),0
FSF1:   LD A,15
        LD (SRCHN),A
        CALL SRCH
; FOUND: after a search: the record to the record buffer, A = the entry's place; 0FFh: none.
FOUND:  JP C,RETFF
        PUSH AF
        LD HL,DIRBUF
        LD DE,(DMA)
        LD BC,128
        LDIR
        POP AF
        JP RETA

; 18: the next entry that fits the FCB of function 17.
FSNEXT: LD IX,(SRCHFC)
        LD A,(SRCHDK)
        CALL SELECT
        LD A,15
        LD (SRCHN),A
        CALL SNEXT
        JR FOUND

; 19: delete every entry of the files that fit (all their extents).
FDELETE: CALL FCBSEL
        CALL CHKRO
        CALL SRCH12
FDEL1:  JR C,FDEL3
        CALL CHKFRO
        PUSH HL
        LD (HL),0E5H
        LD DE,16
        ADD HL,DE
        LD B,16
FDEL2:  LD A,(HL)
        PUSH HL
        PUSH BC
        CALL CLRBIT
        POP BC
        POP HL
        INC HL
        DJNZ FDEL2
        POP HL
        CALL PUTDIR
        XOR A
        LD (ANYRES),A
        CALL SNEXT
        JR FDEL1
FDEL3:  LD A,(ANYRES)
        JP RETA

; SRCH12: the first entry of the files that fit, whatever their extent; ANYRES = 0FFh until
; one has been dealt with.
SRCH12: LD A,0FFH
        LD (ANYRES),A
        LD A,12
        LD (SRCHN),A
        JP SRCH

; 23: rename: the entries that fit the name at IX+0 get the name at IX+17.
FRENAME: LD A,17
        JR FREN0
; 30: set the attributes: the entries that fit the name get its bytes 1-11 as they are, bit 7
; of each an attribute (t1' read-only, t2' system).
FATTR:  LD A,1
FREN0:  LD (NAMSRC),A
        CALL FCBSEL
        CALL CHKRO
        CALL SRCH12
FREN1:  JR C,FDEL3
        LD A,(NAMSRC)
        DEC A
        CALL Z,CHKFRO           ; a read-only file keeps its name
        INC HL
        EX DE,HL
        PUSH IX
        POP HL
        LD A,(NAMSRC)
        LD C,A
        LD B,0
        ADD HL,BC
        LD BC,11
        LDIR
        CALL PUTDIR
        XOR A
        LD (ANYRES),A
        CALL SNEXT
        JR FREN1

; 20: read the next record into the record buffer. 1: end of file.
FRDSEQ: CALL FCBSEL
        LD A,(IX+32)
        CP 128
        JR C,FRDS1
        CALL NEXTEX
        CALL OPENX
        JR NC,FRDS1
        LD (IX+15),0            ; no next extent: it holds nothing
        JP RET1
FRDS1:  CALL RDREC
        JP RETA

; 21: write the record buffer as the next record. 1: the directory is full, 2: the disk.
FWRSEQ: CALL FCBSEL
        CALL CHKWR
        LD A,(IX+32)
        CP 128
        JR C,FWRS1
        CALL CLOSEX
        CALL NEXTEX
        CALL OPENX
        JR NC,FWRS1
        CALL MAKEX
        JP C,RET1
FWRS1:  CALL WRREC
        JP RETA

; CHKWR: a write: the drive and the file (its FCB at IX) must be writable.
CHKWR:  CALL CHKRO
        PUSH IX
        POP HL
        JP CHKFRO

; RDREC: the FCB's next record (cr) into the record buffer, cr + 1. A = 0, or 1 past the end.
RDREC:  LD A,(IX+32)
        CP (IX+15)
        JR NC,RDRC1
        CALL BLKREF
        OR A
        JR Z,RDRC1
        CALL RECNO
        LD DE,(DMA)
        XOR A
        CALL DREC
        OR A
        JR NZ,RDRC1
        INC (IX+32)
        XOR A
        RET
RDRC1:  LD A,1
        RET

; WRREC: the record buffer as the FCB's record cr, a block taken when its place has none;
; cr + 1, and the extent's records grow to cr. A = 0, or 2 when the disk is full or fails.
WRREC:  CALL BLKREF
        OR A
        JR NZ,WRRC1
        PUSH HL
        CALL ALLOC
        POP HL
        JR C,WRRC3
        LD (HL),A
WRRC1:  CALL RECNO
        LD DE,(DMA)
        LD A,1
        CALL DREC
        OR A
        JR NZ,WRRC3
        LD A,(IX+32)
        INC A
        LD (IX+32),A
        CP (IX+15)
        JR C,WRRC2
        LD (IX+15),A
WRRC2:  XOR A
        RET
WRRC3:  LD A,2
        RET

; BLKREF: HL = the FCB's byte for the block that holds record cr of its extent, A = that block.
BLKREF: LD A,(IX+12)
        AND EXM
        ADD A,A
        ADD A,A
        LD C,A
        LD A,(IX+32)
        RLCA
        RLCA
        RLCA
        AND 3                   ; cr / 32
        ADD A,C
        ADD A,16
        LD E,A
        LD D,0
        PUSH IX
        POP HL
        ADD HL,DE
        LD A,(HL)
        RET

; RECNO: A = block -> HL = its record that holds cr: block x 32 + cr mod 32.
RECNO:  LD L,A
        LD H,0
        ADD HL,HL
        ADD HL,HL
        ADD HL,HL
        ADD HL,HL
        ADD HL,HL
        LD A,(IX+32)
        AND 1FH
        OR L
        LD L,A
        RET

; 33: read the record the FCB's bytes 33-35 name. 1: it was never written, 4: its extent
; was never written, 6: past the end of the disk. The next sequential read reads it again.
FRDRND: XOR A
        LD (RNDWR),A
        CALL FCBSEL
        CALL RNDSET
        JP NZ,RETA
        CALL RDREC
RNDEND: OR A
        JP NZ,RETA
        DEC (IX+32)
        JP RETZ

; 34 and 40: write the record the FCB's bytes 33-35 name (40 does not fill a new block with
; zeros). 2: the disk is full, 5: the directory, 6: past the end of the disk.
FWRRND: LD A,1
        LD (RNDWR),A
        CALL FCBSEL
        CALL CHKWR
        CALL RNDSET
        JP NZ,RETA
        CALL WRREC
        JR RNDEND

; RNDSET: the FCB moves to the record its bytes 33-35 name, its extent closed and the new one
; opened (made, for a write) when they differ. A = 0 (Z), or the error code.
RNDSET: LD A,6
        LD C,(IX+35)
        INC C
        DEC C
        RET NZ                  ; past 65535 records
        LD A,(IX+33)
        AND 7FH
        LD C,A                  ; the record in its extent
        LD L,(IX+33)
        LD H,(IX+34)
        ADD HL,HL
        LD A,H
        AND 1FH
        LD B,A                  ; the extent
        LD A,(IX+34)
        RRCA
        RRCA
        RRCA
        RRCA
        AND 0FH
        LD D,A                  ; the module
        LD A,(IX+12)
        CP B
        JR NZ,RNDS1
        LD A,(IX+14)
        CP D
        JR Z,RNDS3
RNDS1:  PUSH BC
        PUSH DE
        CALL CLOSEX
        POP DE
        POP BC
        LD (IX+12),B
        LD (IX+14),D
        PUSH BC
        CALL OPENX
        POP BC
        JR NC,RNDS3
        LD A,(RNDWR)
        OR A
        JR NZ,RNDS2
        LD (IX+14),0FFH         ; the FCB holds no extent now: the next call opens one
        LD (IX+15),0
        LD A,4
        OR A
        RET
RNDS2:  PUSH BC
        CALL MAKEX
        POP BC
        LD A,5
        JR NC,RNDS3
        OR A
        RET
RNDS3:  LD (IX+32),C
        XOR A
        RET

; 35: the file's size in records into bytes 33-35: the end of its furthest extent.
FSIZE:  CALL FCBSEL
        LD A,12
        LD (SRCHN),A
        LD HL,0
        LD (RNDMAX),HL
        CALL SRCH
FSIZ1:  JR C,FSIZ3
        LD DE,12
        ADD HL,DE
        LD C,(HL)               ; the extent
        INC HL
        INC HL
        LD B,(HL)               ; the module
        INC HL
        LD E,(HL)               ; the records
        LD D,0
        CALL RECPOS
        ADD HL,DE
        LD DE,(RNDMAX)
        PUSH HL
        OR A
        SBC HL,DE
        POP HL
        JR C,FSIZ2
        LD (RNDMAX),HL
FSIZ2:  CALL SNEXT
        JR FSIZ1
FSIZ3:  LD HL,(RNDMAX)
        JR SETRND

; 36: the record the FCB's sequential position names into bytes 33-35.
FSETRND: LD C,(IX+12)
        LD B,(IX+14)
        CALL RECPOS
        LD E,(IX+32)
        LD D,0
        ADD HL,DE
SETRND: LD (IX+33),L
        LD (IX+34),H
        LD (IX+35),0
        JP RETZ

; RECPOS: C = extent, B = module -> HL = the extent's first record: (module x 32 + extent) x 128.
RECPOS: LD A,C
        AND 1FH
        SRL A
        LD H,A
        LD A,0
        RRA
        LD L,A
        LD A,B
        AND 0FH
        RLCA
        RLCA
        RLCA
        RLCA
        ADD A,H
        LD H,A
        RET

; The BDOS's variables
; The BDOS's variables, BDVRSZ bytes at BDVRAM (the system around places them)
USERSP  EQU BDVRAM          ; (2) the caller's stack
LOGVEC  EQU BDVRAM+2        ; logged-in drives, a bit each
CURDSK  EQU BDVRAM+3        ; the current drive
ACTDSK  EQU BDVRAM+4        ; the drive this call works on
USRNUM  EQU BDVRAM+5        ; the user number
DMA     EQU BDVRAM+6        ; (2) the record buffer
CURALV  EQU BDVRAM+8        ; (2) the allocation bits of ACTDSK
DIRREC  EQU BDVRAM+10       ; the directory record in DIRBUF, 0FFh none
DIRDSK  EQU BDVRAM+11       ; and its drive
DIRIDX  EQU BDVRAM+12       ; the entry a search stands at
SRCHN   EQU BDVRAM+13       ; bytes a search compares: 12, 13 or 15
SRCHFC  EQU BDVRAM+14       ; (2) function 17's FCB and drive, for 18
SRCHDK  EQU BDVRAM+16
RNDWR   EQU BDVRAM+17       ; 1 while a random write moves the FCB
RNDMAX  EQU BDVRAM+18       ; (2) function 35's largest size
ANYRES  EQU BDVRAM+20       ; functions 19 and 23: 0 once an entry was dealt with
ROVEC   EQU BDVRAM+21       ; read-only drives, a bit each
NAMSRC  EQU BDVRAM+22       ; functions 23 and 30: where the new name lies in the FCB
STRCOL  EQU BDVRAM+23       ; function 10: the column its line starts at
BDVRSZ  EQU 24
; LSTECH, 1 while the console is echoed on the printer (^P), is KHINT's second byte (bios.asm)

MBDERR: DEFM 'Bdos Err On '
        DB 0
MBADS:  DEFM 'Bad Sector'
        DB 0
MSEL:   DEFM 'Select'
        DB 0
MRO:    DEFM 'R/O'
        DB 0
MFRO:   DEFM 'File R/O'
        DB 0
