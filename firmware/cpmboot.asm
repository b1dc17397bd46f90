; cpmboot.asm - "31#5#83.CPM", the disk boot page. In the disk configuration it is the ROM of
; slot 4, 8000h-9BFFh, and the page's last kilobyte, 9C00h-9FFFh, is RAM (the controller's
; command block at its top, the disk system's buffers and stacks below it), so nothing here
; may reach 9C00h. With the expansion module the same image is page 119, which the kernel's
; boot places into slot 4; the whole page is ROM then.
;
; The kernel's boot finds this page by its header and comes here instead of starting the
; monitor. The page sets the screen up for the disk system, reads the system tracks of the disk
; in drive A and starts them. The 32 KB machine's system follows this boot in the page
; (cpm32.asm); it starts once sector 0 of side 0 names the tracks "NBOS" (bytes 3-6). The
; 64 KB system of the expansion module is read from sector 1 of side 0 on, running on into
; side 1; its first sector tells where it goes:
;   bytes 3-6    "NB64"
;   bytes 22-23  where the system's bytes belong in memory
;   byte 24      how many 512-byte sectors to load
;   bytes 25-26  where to start it
; A disk without such tracks, or one that cannot be read, leaves a message and the monitor.
;
; With the expansion module the 64 KB system is loaded into RAM pages placed into slots 6 and
; 7 for the purpose, with the controller's block at FFCDh in slot 7's page; the kernel is out
; of sight meanwhile, so interrupts stay off until the system has set up its own.

; The disk system's screen: 80 columns, 24 rows of 128 bytes and the row that ends the text,
; just below the kernel's variables; the video address must be a multiple of 128.
CPVRAM  EQU 7200H
CPVEND  EQU CPVRAM+25*128
SECBUF  EQU 9C00H       ; the first sector of the 32 KB system is read into the controller's RAM
XSECB   EQU 0400H       ; and that of the 64 KB system into the first slot's RAM
BOOTSP  EQU 7F00H       ; the boot's stack: between the screen and the kernel's variables
LDVARS  EQU 0300H       ; the loader's variables, in RAM both maps share
LDBUF   EQU LDVARS      ; (2) where the first sector was read
LDDESC  EQU LDVARS+2    ; (2) the system's descriptor (CP32, CP64)
LDIDX   EQU LDVARS+4    ; the next sector of track 0: 0-9 side 0, 10-19 side 1
LDENTR  EQU LDVARS+5    ; (2) where the system starts
; The RAM pages slots 6 and 7 get for the 64 KB system (bios.asm's tables name the same) and
; the pages they hold at the start.
XPG6    EQU 101
XPG7    EQU 99
ROM6    EQU 121
ROM7    EQU 120

; The header table (as in graphics.asm): one program, named CP/M, whose code follows. The
; kernel compares these bytes with CPSIG (boot.asm) to find the page.
CPHEAD: DB 5
        DW CPNAME
        DB 4,80H
CPNAME: DEFM 'CP/'
        DB 'M'+80H

CPBOOT: DI
        LD SP,BOOTSP
        LD HL,CPVRAM
        LD DE,CPVEND
        LD A,1
        CALL SCREEN
        LD HL,9FFFH             ; the last kilobyte is RAM only without the module
        LD A,(HL)
        CPL
        LD (HL),A
        CP (HL)
        CPL
        LD (HL),A
        JR NZ,CPEXP
        LD IX,DBLK32
        LD HL,SECBUF
        LD DE,CP32
        JR CPSYS
CPEXP:  LD A,XPG6
        LD B,6
        CALL MSLOT
        LD A,XPG7
        LD B,7
        CALL MSLOT
        LD IX,DBLK64
        LD HL,XSECB
        LD DE,CP64
; CPSYS: the system that descriptor DE names, its first sector read to HL.
CPSYS:  LD (LDBUF),HL
        LD (LDDESC),DE
        LD A,(DE)
        LD (LDIDX),A
        LD C,1
        CALL SECTS
        JR NZ,CPNORD
        LD HL,(LDBUF)           ; the system's name
        INC HL
        INC HL
        INC HL
        LD DE,(LDDESC)
        INC DE
        LD B,4
CPB1:   LD A,(DE)
        CP (HL)
        JR NZ,CPBAD
        INC HL
        INC DE
        DJNZ CPB1
        LD A,(DE)               ; no lowest address: the system is in this page
        INC DE
        LD H,A
        LD A,(DE)
        DEC DE
        OR H
        JP Z,CBOOT              ; cpm32.asm
        EX DE,HL                ; HL: the lowest address it may take
        LD E,(HL)
        INC HL
        LD D,(HL)
        INC HL
        PUSH HL
        LD IY,(LDBUF)
        LD L,(IY+22)            ; where it goes
        LD H,(IY+23)
        OR A
        SBC HL,DE
        POP HL
        JR C,CPBAD
        LD E,(HL)               ; DE: the end it must stay below
        INC HL
        LD D,(HL)
        LD A,(IY+24)
        OR A
        JR Z,CPBAD
        CP 20                   ; the 19 sectors of track 0 after the first at most
        JR NC,CPBAD
        LD L,(IY+22)
        LD H,(IY+23)
        ADD A,A                 ; sectors x 512
        ADD A,H
        JR C,CPBAD
        LD H,A
        EX DE,HL
        OR A
        SBC HL,DE
        JR C,CPBAD
        LD L,(IY+25)            ; saved before the first sector is overwritten
        LD H,(IY+26)
        LD (LDENTR),HL
        LD C,(IY+24)
        LD L,(IY+22)
        LD H,(IY+23)
        LD IY,(LDDESC)
        LD A,(IY+0)
        LD (LDIDX),A
        CALL SECTS
        JR NZ,CPNORD
        LD HL,(LDENTR)
        JP (HL)

CPNORD: LD HL,CPNOSY
        JR CPFAIL
CPBAD:  LD HL,CPNOTS
; CPFAIL: the message at HL on the monitor's screen, then the monitor.
CPFAIL: PUSH HL
        LD A,ROM6               ; the kernel's map again (no change without the module)
        LD B,6
        CALL MSLOT
        LD A,ROM7
        LD B,7
        CALL MSLOT
        LD HL,VRAM
        LD DE,VRAM+VRAMSZ
        XOR A
        CALL SCREEN
        POP HL
        CALL PUTSTR
        LD HL,BANNER
        CALL VFSHOW
        JP MONITR

; SECTS: C sectors of track 0 of drive A to HL, from sector LDIDX on (side 0, then side 1).
; Z when all were read, NZ on an error.
SECTS:  LD (IX+DBBUF),L
        LD (IX+DBBUF+1),H
        XOR A
        LD (IX+DBDRV),A
        LD (IX+DBTRK),A
        LD (IX+DBTRK+1),A
SECT1:  LD A,(LDIDX)
        LD B,0
        CP 10
        JR C,SECT2
        SUB 10
        INC B
SECT2:  LD (IX+DBSEC),A
        LD (IX+DBSIDE),B
        PUSH BC
        LD A,DCREAD
        CALL DSKIO
        POP BC
        RET NZ
        LD A,(IX+DBBUF+1)       ; the next 512 bytes
        ADD A,2
        LD (IX+DBBUF+1),A
        LD HL,LDIDX
        INC (HL)
        DEC C
        JR NZ,SECT1
        RET

; MSLOT: page A into slot B of the main set, at once (paging is on only for the change).
MSLOT:  PUSH AF
        LD A,B
        RRCA
        RRCA
        RRCA
        LD B,A
        LD C,PSLOT
        LD A,PGON
        OUT (PPAGE),A
        POP AF
        OUT (C),A
        XOR A
        OUT (PPAGE),A
        RET

; SCREEN: the video block from HL to DE, A = 0 for 40 columns or 1 for 80; the screen is
; cleared. The stream table is left empty while the disk system runs: its programs use page
; zero's file control block, where the screen's variables TVRAM and STREND lie.
SCREEN: LD (VBASE),HL
        LD (VIDEOBASE),HL
        LD (VEND),DE
        LD (VIDEOTOP),DE
        CALL SETMOD
        LD A,(VMODE)
        OR A
        JR Z,SCR1
        LD HL,0FFFFH            ; a table that begins at the end of memory lists nothing
        LD (STRBEG),HL
SCR1:   JP FRAME                ; the new video address at once

; The two systems: the sector they begin with, their name, the lowest address they may take
; and the end they must stay below (the 64 KB system's buffers and block); a lowest address
; of 0 for the one in this page (cpm32.asm), which only needs the tracks' name.
CP32:   DB 0
        DEFM 'NBOS'
        DW 0,0
CP64:   DB 1
        DEFM 'NB64'
        DW 0C000H,0FA00H
CPNOSY: DEFM 'Disk error: no system read from drive A'
        DB 0DH,0
CPNOTS: DEFM 'The disk in drive A has no system tracks'
        DB 0DH,0

        INCLUDE diskio.asm
