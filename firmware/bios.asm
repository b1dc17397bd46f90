; bios.asm - the BIOS: console on the NewBrain's screen and keyboard through the kernel's own
; routines, and 128-byte disk records on the controller's 512-byte sectors.
;
; Programs run with interrupts on, as the kernel does. One that turns them off for a while
; may still print and ask for keys: the console routines let the interrupts that waited
; meanwhile in (the clock paints the screen, the keyboard is read) and leave them as they were.

; Disk records: CP/M's track is a track side (track / 2, side = track and 1), its sector a
; 128-byte record, four to a 512-byte sector. The BIOS holds one sector (HSTBUF); a record
; written goes into it and the whole sector goes to the disk at once, so the disk is always
; up to date and nothing needs flushing.

; The system around it (cpm32.asm, system64.asm) gives the console routines KTERM, KGETKY and
; KKEYCK (the kernel's terminal, GETKEY and KEYCHK), CONFL (shows what KTERM may hold back;
; a key and the kernel's other routines see the screen up to date), CONTXT (a text for the
; BDOS's function 9), KEYWT (whether the kernel holds a key, cheaply, for the BDOS's look at
; the keys while output goes on), KHINT (two bytes where the BDOS sees both at once whether a
; key may wait, not 0 after an interrupt that left one in the kernel's buffer, and its printer
; echo), CONCOL, CONVF and the system's name
; VFNAME for the VF display, SYSINI, IVPAGE (the IM 2
; vector's page), DBLOCK (the controller's command block, and DSKIO: diskio.asm), the places of
; the variables and the buffers, SYSBEG, the BDOS address, and BIOSJT, where programs find the
; jump table (BIOS itself, or a copy in RAM when BIOS is in ROM).

; The jump table, at the start of a 256-byte page as programs expect: page zero's warm start
; jump names its second entry.
        ORG ($+0FFH)/100H*100H
BIOS:   JP CBOOT
WBOOTE: JP WBOOT
        JP CONST
        JP CONIN
        JP CONOUT
        JP LIST
        JP PUNCH
        JP READER
        JP HOME
        JP SELDSK
        JP SETTRK
        JP SETSEC
        JP SETDMA
        JP READ
        JP WRITE
        JP LISTST
        JP SECTRN
BIOSJL  EQU $-BIOS              ; its length

; Disk parameter headers: no sector translation, scratch words, the directory buffer, the
; parameter block, no check vector (the BDOS does not look for a changed disk) and the
; allocation bits.
DPH0:   DW 0,0,0,0,DIRBUF,DPB,0,ALV0
DPH1:   DW 0,0,0,0,DIRBUF,DPB,0,ALV1

SIGNON: DEFM 'NewBrain open disk system - CP/M 2.2 compatible'
        DB 0DH,0AH,0

; CBOOT: from the boot page, with the tracks loaded.
CBOOT:  DI
        LD SP,CCPSTK
        CALL SYSINI
        CALL IMODE
        XOR A
        LD (LOOKAH),A
        LD HL,SIGNON
        CALL CPUTS
        XOR A
        LD (IOBYTE),A
        LD (DRVUSR),A
; WBOOT: page zero's jumps, the disks logged out, the command line.
WBOOT:  DI
        LD SP,CCPSTK
        CALL IMODE
        CALL CONFL
        LD A,0C3H
        LD (WARMJP),A
        LD HL,BIOSJT+3          ; the jump table programs see: its second entry
        LD (WARMJP+1),HL
        LD (BDOSJP),A
        LD (SYSBEG),A           ; the BDOS address: a jump to the BDOS
        LD HL,SYSBEG
        LD (BDOSJP+1),HL
        LD HL,BDOS
        LD (SYSBEG+1),HL
        XOR A
        LD (HSTVAL),A
        CALL BDRST              ; bdos.asm
        JP CCP                  ; ccp.asm

; IMODE: IM 2 through the system's vector, whatever a program left: 0038h is the programs'.
IMODE:  LD A,IVPAGE
        LD I,A
        IM 2
        RET

; CPUTS: the zero-terminated text at HL on the console.
CPUTS: LD A,(HL)
        OR A
        RET Z
        LD C,A
        PUSH HL
        CALL CONOUT
        POP HL
        INC HL
        JR CPUTS

; IRQS: with interrupts off, the ones that waited come in now (IRQIN: they are off). Uses A.
IRQS:   LD A,I                  ; P/V = interrupts on
        RET PE
IRQIN:  EI
        NOP
        NOP
        DI
        RET

; CONST: A = 0FFh when a key waits, else 0. A key taken from the kernel is kept for CONIN.
CONST:  LD A,(LOOKAH)
        OR A
        JR NZ,CONS1
        CALL IRQS
        CALL KKEYCK
        OR A
        RET Z
        LD (LOOKAH),A
CONS1:  CALL CONFL
        LD A,0FFH
        RET

; CONIN: A = the next key; waits with the kernel's blinking cursor.
CONIN:  LD A,(LOOKAH)
        OR A
        JR Z,CONI1
        PUSH AF
        XOR A
        LD (LOOKAH),A
        CALL CONFL
        POP AF
        RET
CONI1:  LD A,I
        PUSH AF                 ; P/V: were interrupts on?
        EI
        CALL KGETKY
        LD C,A
        POP AF
        JP PE,CONI2
        DI
CONI2:  LD A,C
        RET

; CONOUT: the character in C, through the kernel's terminal (control codes and escape
; sequences, terminal.asm). With interrupts off no clock tick shows what KTERM holds back, so
; it is shown at once.
CONOUT: LD A,I                  ; P/V = interrupts on
        JP PO,CONOU1
        LD A,C
        JP KTERM
CONOU1: CALL IRQIN
        LD A,C
        CALL KTERM
        JP CONFL

; LIST: the character in C to the machine's printer, which takes it on port 5 with its bits
; in reverse order (the port's wiring) and is always ready.
LIST:   LD B,8
LIST1:  RR C                    ; bit 0 first ...
        RLA                     ; ... ends in bit 7
        DJNZ LIST1
        OUT (5),A
        RET
LISTST: LD A,0FFH
        RET

; The punch and reader are not connected: output goes nowhere, the reader gives end of file
; (1Ah).
PUNCH:  RET
READER: LD A,1AH
        RET

; HOME: track 0; the sector held is given up (a disk may have been changed).
HOME:   XOR A
        LD (HSTVAL),A
        LD BC,0
; SETTRK: BC = track (a track side).
SETTRK: LD (SEKTRK),BC
        RET

; SELDSK: C = drive -> HL = its parameter header, or 0 for a drive that does not exist.
SELDSK: LD HL,0
        LD A,C
        CP 2
        RET NC
        LD (SEKDSK),A
        LD HL,DPH0
        OR A
        RET Z
        LD HL,DPH1
        RET

; SETSEC: BC = record 0..39 of the track.
SETSEC: LD A,C
        LD (SEKSEC),A
        RET

; SETDMA: BC = address of the 128 bytes.
SETDMA: LD (DMAADR),BC
        RET

; SECTRN: no translation: HL = BC.
SECTRN: LD H,B
        LD L,C
        RET

; READ: the record into memory. A = 0 done, 1 error.
READ:   CALL HSTGET
        RET NZ
        CALL RECADR
        LD DE,(DMAADR)
        LD BC,128
        LDIR
        XOR A
        RET

; WRITE: the record from memory, and its sector to the disk. A = 0 done, 1 error.
WRITE:  CALL HSTGET
        RET NZ
        CALL RECADR
        EX DE,HL
        LD HL,(DMAADR)
        LD BC,128
        LDIR
        LD A,DCWRIT
        CALL HSTIO
        RET Z
        XOR A                   ; the sector held is no longer the disk's
        LD (HSTVAL),A
        INC A
        RET

; HSTGET: the sector of the sought record into HSTBUF, unless it is there. A = 0 and Z, or
; A = 1 and NZ on an error.
HSTGET: LD A,(SEKSEC)
        RRCA
        RRCA
        AND 3FH
        LD C,A                  ; the sector: record / 4
        LD A,(HSTVAL)
        OR A
        JR Z,HSTG1
        LD A,(SEKDSK)
        LD HL,HSTDSK
        CP (HL)
        JR NZ,HSTG1
        LD HL,(SEKTRK)
        LD DE,(HSTTRK)
        OR A
        SBC HL,DE
        JR NZ,HSTG1
        LD A,(HSTSEC)
        CP C
        JR NZ,HSTG1
        XOR A
        RET
HSTG1:  LD A,C
        LD (HSTSEC),A
        LD A,(SEKDSK)
        LD (HSTDSK),A
        LD HL,(SEKTRK)
        LD (HSTTRK),HL
        LD A,DCREAD
        CALL HSTIO
        LD A,0
        JR NZ,HSTG2
        INC A
HSTG2:  LD (HSTVAL),A           ; 1 when the sector was read
        XOR 1                   ; A = 0 (Z) when it was
        RET

; HSTIO: A = DCREAD or DCWRIT for the sector held, HSTBUF. Z when done.
HSTIO:  PUSH IX
        LD IX,DBLOCK
        PUSH AF
        LD A,(HSTDSK)
        LD (IX+DBDRV),A
        LD HL,(HSTTRK)          ; track side -> track and side
        LD A,L
        AND 1
        LD (IX+DBSIDE),A
        SRL H
        RR L
        LD (IX+DBTRK),L
        LD (IX+DBTRK+1),H
        LD A,(HSTSEC)
        LD (IX+DBSEC),A
        LD HL,HSTBUF
        LD (IX+DBBUF),L
        LD (IX+DBBUF+1),H
        POP AF
        CALL DSKIO
        POP IX
        RET

; RECADR: HL = the sought record's place in HSTBUF.
RECADR: LD A,(SEKSEC)
        AND 3
        LD H,A                  ; x 256 / 2
        LD L,0
        SRL H
        RR L
        LD DE,HSTBUF
        ADD HL,DE
        RET

; The BIOS's variables, BIVRSZ bytes at BIVRAM (the system around places them)
LOOKAH  EQU BIVRAM          ; a key CONST took from the kernel, 0 for none
SEKDSK  EQU BIVRAM+1        ; the record sought: drive, track, record
SEKTRK  EQU BIVRAM+2        ; (2)
SEKSEC  EQU BIVRAM+4
DMAADR  EQU BIVRAM+5        ; (2)
HSTVAL  EQU BIVRAM+7        ; 1 while HSTBUF holds the sector below
HSTDSK  EQU BIVRAM+8
HSTTRK  EQU BIVRAM+9        ; (2)
HSTSEC  EQU BIVRAM+11
BIVRSZ  EQU 12
