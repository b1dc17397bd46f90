; system64.asm - the 64 KB disk system of the expansion module, in "System.Dsk" from image byte
; 512 (track 0, side 0, sector 1) on, into side 1; system.asm is the first sector. The same
; command line, BDOS and BIOS as the 32 KB machine's, in a memory of RAM only.
;
; The module's paging gives the system two maps of eight 8 KB pages (see firmware/README.md):
;   the programs' map (the main set): RAM everywhere; programs from 0100h up to SYSBEG, this
;     system above it, its buffers and the controller's command block (FFCDh) at the top;
;   the kernel's map (the alternate set): the same pages but for slot 3, the page with the
;     screen (7200h) and the kernel's variables (7F00h), and slot 7, the kernel's ROM.
; The console and the interrupts need the kernel: the routines below, in slot 6 where both
; maps have the same page, change to the kernel's map on a stack of their own, call it and
; change back. The Z80 runs in IM 2 with its vector at SYSBEG+0FFh, so 0038h is the
; programs'. Paging is on only while a map changes: the screen is read through the slots as
; they stand.
; Labels are significant to six characters.

        GLOBAL SYSEND           ; the build checks that its whole sectors end below HSTBUF
        GLOBAL SHREND           ; that the shared routines end below the vector
        GLOBAL SHRVAR           ; that the variables and routines after the vector end below CBUF
        GLOBAL SHRTOP           ; and the buffer and stacks below slot 7

        INCLUDE hardware.asm
        INCLUDE osvars.asm
        INCLUDE sysdefs.asm

SYSBEG  EQU 0DD00H      ; the top of the programs' space: 55 KB from 0100h
CBUF    EQU SYSBEG+180H ; the console's characters held back, up to the end of the page
CBUFN   EQU 128
CBUFL   EQU CBUF-CBUF/256*256   ; CBUF's low byte

; Buffers and stacks at the top of slot 7's page, below the command block
HSTBUF  EQU 0FA00H      ; (512) the sector the BIOS holds
DIRBUF  EQU 0FC00H      ; (128) the directory record the BDOS works on
ALV0    EQU 0FC80H      ; (25) allocation bits of drive A, one per block
ALV1    EQU 0FCA0H      ; (25) and of drive B
BDVRAM  EQU 0FCC0H      ; the BDOS's variables, then the BIOS's
BDSTK   EQU 0FD80H      ; the BDOS's stack, down to them
CCPSTK  EQU 0FFCCH      ; the command line's stack, which programs start with: 256 bytes
CCPRTOP EQU CCPSTK-256  ; the command line's variables below it, above the BDOS's stack
DBLOCK  EQU DBLK64      ; the controller's command block (diskio.asm)
BIOSJT  EQU BIOS        ; the BIOS's jump table is in RAM

IVPAGE  EQU SYSBEG/256  ; the IM 2 vector at SYSBEG+0FFh
KISERV  EQU 0E03BH      ; the kernel's interrupt work, without EI and RETI (vectors.asm)

        ORG SYSBEG
        JP BDOS                 ; bytes 0-2: page zero's BDOS jump comes here
        DEFM 'NB64'             ; bytes 3-6: what this system is (the boot checks it)
        INCLUDE dpb.asm         ; bytes 7-21
; What the boot needs: bytes 22-26.
        DEFW SYSBEG             ; where the system goes
        DEFB (SYSEND-SYSBEG+511)/512 ; 512-byte sectors to load
        DEFW CBOOT              ; where it starts

; KTERM: the kernel's TERMCH for the BIOS, the character in A. Every character a program
; shows comes here, so it is only put in CBUF: a map change costs more than the character, and
; the buffer reaches the kernel in one call when it is full, before any other kernel call
; (KCALL), at the warm start and at the next clock tick (IHAND). The terminal keeps its state
; between characters, so an escape sequence may be split anywhere. The interrupt leaves the
; buffer alone while it would come between KTERA and KTERE. Keeps all registers but F.
KTERM:  PUSH HL
        LD HL,(CBUFP)
KTERA:  LD (HL),A
        INC L                   ; CBUF ends at a page's end: Z when it is full
        LD (CBUFP),HL
KTERE:  JR Z,KTER1
        POP HL
        RET
KTER1:  LD HL,KFLSH
        JP KCALL

; KTEXT: for CONTXT, in the kernel's map: the text at DE up to a "$" or a TAB through TERMCH,
; until it reaches slot 3 or 7, which this map does not share; DE = the first character not
; shown.
KTEXT:  LD A,(DE)
        CP '$'
        RET Z
        CP 09H
        RET Z
        CALL 0E022H             ; TERMCH
        INC E
        JR NZ,KTEXT
        INC D
        LD A,D
        AND 0E0H
        CP 60H
        RET Z
        CP 0E0H
        JR NZ,KTEXT
        RET

; KCALL: calls HL in the kernel's map with A, the caller's HL on the stack, once the characters
; held back are shown; keeps BC, HL, DE (unless the routine moves it, as KTEXT does) and the
; interrupts as they were.
KCALL:  LD (KTARG),HL
        LD HL,KLOCK
        LD (HL),1
        POP HL
        LD (KSAVSP),SP
        LD SP,KSTK
        PUSH HL
        PUSH BC
        LD C,A
        LD A,I                  ; P/V: interrupts on
        DI
        PUSH AF
        CALL TOKERN
        POP AF
        PUSH AF
        JP PO,KCAL1
        EI
KCAL1:  CALL KFLSH
        LD A,C
        LD HL,KCAL2
        PUSH HL
        LD HL,(KTARG)
        JP (HL)
KCAL2:  DI
        LD C,A
        CALL KWUPD
        CALL TOCPM
        LD (KLOCK),A            ; 0: the stack and the buffer are free
        POP AF
        LD A,C
        POP BC
        POP HL
        LD SP,(KSAVSP)
        RET PO
        EI
        RET
KCOL:   LD A,(CURCOL)
        RET
KVF:    LD HL,VFTXT
        JP 0E019H               ; VFSHOW

; IHAND: the interrupt, from either map: the kernel serves it in its own, and from the programs'
; map the characters KTERM held back are shown (IFLSH).
IHAND:  LD (ISAVSP),SP
        LD SP,ISTK
        PUSH AF
        LD A,(WORLD)
        OR A
        JR NZ,IHAN1
        PUSH HL                 ; C when the interrupted place is in KTERM's update
        LD HL,(ISAVSP)
        LD A,(HL)
        INC HL
        LD H,(HL)
        SUB KTERA-KTERA/256*256
        LD L,A
        LD A,H
        SBC A,KTERA/256
        OR A                    ; NC
        LD A,L
        POP HL
        JR NZ,IHAN4
        CP KTERE-KTERA
IHAN4:  CALL TOKERN             ; TOKERN, KISERV and KWUPD keep the flags
        CALL KISERV
        CALL KWUPD
        JR C,IHAN3
        LD A,(KLOCK)
        OR A
        JR NZ,IHAN3
        LD A,(CBUFP)
        CP CBUFL
        JP NZ,IFLSH
IHAN3:  CALL TOCPM
        JR IHAN2
IHAN1:  CALL KISERV
        CALL KWUPD
IHAN2:  POP AF
        LD SP,(ISAVSP)
        EI
        RETI

; TOKERN: the kernel's map (the alternate set); TOCPM: the programs' (the main set). The write
; with paging on changes the map, since the set's flag is always the other map's when a change
; starts (only these set it; the disk controller's commands leave it 0, as in the programs'
; map); the second turns paging off. Uses A, keeps the flags; interrupts must be off.
TOKERN: LD A,PGON+PGALT
        OUT (PPAGE),A
        LD A,PGALT
        OUT (PPAGE),A
        LD (WORLD),A
        RET
TOCPM:  LD A,PGON
        OUT (PPAGE),A
        LD A,0
        OUT (PPAGE),A
        LD (WORLD),A
        RET
SHREND:

        ORG SYSBEG+0FFH
        DW IHAND                ; the IM 2 vector (the bus gives 0FFh)
WORLD:  DB 0                    ; 0 in the programs' map, else in the kernel's
KTARG:  DW 0                    ; KCALL: the routine
KSAVSP: DW 0                    ; KCALL: the caller's stack; IFLSH: IHAND's
ISAVSP: DW 0                    ; IHAND: the interrupted stack
KHINT:                          ; (2) for the BDOS (bios.asm): KWAIT and the printer echo
KWAIT:  DB 0                    ; not 0 while the kernel's key buffer holds a key (KWUPD)
LSTECH: DB 0
KLOCK:  DB 0                    ; 1 while KCALL or IFLSH have the buffer and KSTK
CBUFP:  DW CBUF                 ; KTERM: where the next character goes
VFTXT:  DS 17                   ; CONVF: the text

; IFLSH: IHAND's end when nothing else has the buffer and it holds characters: they are shown
; with interrupts on, on KCALL's stack (free meanwhile), so that one that comes in the middle
; finds ISTK free; it leaves ISAVSP changed.
IFLSH:  LD A,1
        LD (KLOCK),A
        POP AF                  ; the interrupted AF, off ISTK
        LD SP,KSTK
        PUSH AF
        PUSH HL
        LD HL,(ISAVSP)
        PUSH HL
        EI
        CALL KFLSH
        DI
        POP HL
        LD (ISAVSP),HL
        POP HL
        CALL TOCPM
        LD (KLOCK),A            ; 0
        POP AF
        LD SP,(ISAVSP)
        EI
        RETI

; KFLSH: in the kernel's map, the characters in CBUF through TERMCH; CBUF is empty after. Keeps
; all registers but F.
KFLSH:  PUSH AF
        PUSH BC
        PUSH HL
        LD HL,(CBUFP)
        LD A,L
        SUB CBUFL               ; a full CBUF has L gone round to 0: 128
        JR Z,KFLS2
        LD B,A
        LD HL,CBUF
KFLS1:  LD A,(HL)
        CALL 0E022H             ; TERMCH
        INC L
        DJNZ KFLS1
        LD HL,CBUF
        LD (CBUFP),HL
KFLS2:  POP HL
        POP BC
        POP AF
        RET

; KWUPD: in the kernel's map, after its interrupt work or a routine that may take a key: KWAIT
; for the programs' map, where the key buffer is out of sight. Keeps all registers.
KWUPD:  PUSH AF
        PUSH HL
        LD HL,KTAIL
        LD A,(KHEAD)
        SUB (HL)
        LD (KWAIT),A
        POP HL
        POP AF
        RET
SHRVAR:

        DS CBUF-$
        DS CBUFN                ; CBUF: the characters held back
        DS 112
KSTK:                           ; KCALL's stack: the kernel's routines run on it
        DS 112
ISTK:                           ; IHAND's stack
SHRTOP:                         ; the build checks that they end below E000h

        ORG 0E000H
        INCLUDE ccp.asm
        INCLUDE bdos.asm
BIVRAM  EQU BDVRAM+BDVRSZ
        INCLUDE bios.asm
        INCLUDE diskio.asm
LOADTOP EQU SYSBEG      ; programs are loaded below the system

; The other kernel routines for the BIOS, each like the kernel's own: the character in A, a
; key back in A. The flags are not kept.
KGETKY: PUSH HL
        LD HL,0E00AH            ; GETKEY
        JP KCALL
KKEYCK: PUSH HL
        LD HL,0E00DH            ; KEYCHK
        JP KCALL
; CONCOL: A = the cursor's column.
CONCOL: PUSH HL
        LD HL,KCOL
        JP KCALL
; KEYWT: NZ when the kernel's key buffer holds a key, without a map change.
KEYWT:  LD A,(KWAIT)
        OR A
        RET
; CONFL: the characters held back on the screen now (from the BIOS: before a key, at the warm
; start). Keeps BC, DE, HL.
CONFL:  LD A,(CBUFP)
        CP CBUFL
        RET Z
        PUSH HL
        LD HL,KFLSH
        JP KCALL
; CONTXT: the text at DE on the console up to a "$" or a TAB, while interrupts are on and the
; text lies where the kernel's map sees it (KTEXT); DE = the first character not shown.
CONTXT: LD A,I                  ; P/V: interrupts on
        RET PO
        LD A,D
        AND 0E0H
        CP 60H
        RET Z
        CP 0E0H
        RET Z
        PUSH HL
        LD HL,KTEXT
        JP KCALL
; CONVF: the zero-terminated text at HL on the VF display (16 characters are seen), copied
; where the kernel's map sees it.
CONVF:  PUSH HL
        PUSH DE
        PUSH BC
        LD DE,VFTXT
        LD B,16
CONV1:  LD A,(HL)
        LD (DE),A
        INC HL
        INC DE
        OR A
        JR Z,CONV2
        DJNZ CONV1
        XOR A
        LD (DE),A
CONV2:  POP BC
        POP DE
        POP HL
        PUSH HL
        LD HL,KVF
        JP KCALL

; SYSINI: from the cold start, in the boot's map with this system's pages in slots 6 and 7:
; the two maps. Slots 0-2, 4-6 are the same pages in both.
SYSINI: LD HL,KMAP
        LD BC,SLOTPT+ALTB
        CALL SETMAP
        LD HL,CMAP
        LD BC,SLOTPT
        CALL SETMAP
        XOR A
        LD (WORLD),A
        RET
; SETMAP: the eight pages at HL into the set whose slot 0 BC addresses. Uses A, D.
SETMAP: LD A,PGON
        OUT (PPAGE),A
        LD D,8
SMAP1:  LD A,(HL)
        OUT (C),A
        INC HL
        LD A,B
        ADD A,SLOTB/256
        LD B,A
        DEC D
        JR NZ,SMAP1
        XOR A
        OUT (PPAGE),A
        RET
KMAP:   DB 107,106,105,104,103,102,101,120      ; the kernel's: its RAM page 104, its ROM
CMAP:   DB 107,106,105,100,103,102,101,99       ; the programs': RAM only
VFNAME: DEFM 'CP/M 2.2 64K'
        DB 0
SYSEND:
