; cpmboot.asm - "31#5#83.CPM", the ROM page of the disk configuration: slot 4, 8000h-9BFFh.
; The page's last kilobyte, 9C00h-9FFFh, is RAM in that configuration (the controller's
; command block at its top, the disk system's buffers and stacks below it), so nothing here
; may reach 9C00h.
;
; The kernel's boot finds this page by its header and comes here instead of starting the
; monitor. The page sets the screen up for the disk system, reads the system tracks of the disk
; in drive A and starts them. The first sector of the tracks tells where they go:
;   bytes 3-6    "NBOS"
;   bytes 22-23  where the tracks' bytes belong in memory
;   byte 24      how many 512-byte sectors to load (track 0: side 0, then side 1)
;   bytes 25-26  where to start them
; A disk without such tracks, or one that cannot be read, leaves a message and the monitor.

; The disk system's screen: 80 columns, 24 rows of 128 bytes and the row that ends the text,
; just below the kernel's variables; the video address must be a multiple of 128.
CPVRAM  EQU 7200H
CPVEND  EQU CPVRAM+25*128
SYSTOP  EQU CPVRAM      ; the system tracks end below the screen
SYSLOW  EQU 0100H       ; and begin above page zero
SECBUF  EQU 9C00H       ; the first sector is read into the controller's RAM
BOOTSP  EQU 7F00H       ; the boot's stack: between the screen and the kernel's variables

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
        XOR A                   ; drive A, track 0, side 0, sector 0
        LD (DBDRV),A
        LD (DBSEC),A
        LD (DBSIDE),A
        LD HL,0
        LD (DBTRK),HL
        LD HL,SECBUF
        LD (DBBUF),HL
        LD A,DCREAD
        CALL DSKIO
        LD HL,CPNOSY
        JR NZ,CPFAIL
        LD HL,SECBUF+3          ; the tracks' name
        LD DE,CPSYSN
        LD B,4
CPB1:   LD A,(DE)
        CP (HL)
        JR NZ,CPBAD
        INC HL
        INC DE
        DJNZ CPB1
        LD HL,(SECBUF+22)       ; where they go: SYSLOW .. SYSTOP
        LD DE,SYSLOW
        OR A
        SBC HL,DE
        JR C,CPBAD
        LD HL,(SECBUF+22)
        LD A,(SECBUF+24)
        OR A
        JR Z,CPBAD
        CP 21                   ; two track sides of ten sectors at most
        JR NC,CPBAD
        ADD A,A                 ; sectors x 512
        LD D,A
        LD E,0
        ADD HL,DE
        JR C,CPBAD
        LD DE,SYSTOP+1
        OR A
        SBC HL,DE
        JR NC,CPBAD
        LD HL,(SECBUF+25)       ; saved before the first sector is overwritten
        LD (CPENTRY),HL
        LD A,(SECBUF+24)
        LD C,A                  ; C = sectors left
        LD HL,(SECBUF+22)
        LD (DBBUF),HL
CPB2:   LD A,DCREAD
        PUSH BC
        CALL DSKIO
        POP BC
        LD HL,CPNOSY
        JR NZ,CPFAIL
        LD HL,(DBBUF)           ; the next 512 bytes
        INC H
        INC H
        LD (DBBUF),HL
        LD A,(DBSEC)            ; the next sector, then the other side
        INC A
        CP 10
        JR C,CPB3
        LD A,1
        LD (DBSIDE),A
        XOR A
CPB3:   LD (DBSEC),A
        DEC C
        JR NZ,CPB2
        LD HL,(CPENTRY)
        JP (HL)

CPBAD:  LD HL,CPNOTS
; CPFAIL: the message at HL on the monitor's screen, then the monitor.
CPFAIL: PUSH HL
        LD HL,VRAM
        LD DE,VRAM+VRAMSZ
        XOR A
        CALL SCREEN
        POP HL
        CALL PUTSTR
        JP MONITR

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

CPSYSN: DEFM 'NBOS'
CPNOSY: DEFM 'Disk error: no system read from drive A'
        DB 0DH,0
CPNOTS: DEFM 'The disk in drive A has no system tracks'
        DB 0DH,0

        INCLUDE diskio.asm

CPENTRY EQU SECBUF+200H         ; the start address, kept in the controller's RAM
