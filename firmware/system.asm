; system.asm - the 32 KB machine's disk system, the first half of "System.Dsk": the first
; 10,240 bytes (track 0, both sides) of every disk the emulator packs from a folder. This half
; is side 0; side 1 holds the 64 KB system of the expansion module (system64.asm). The disk
; boot page (cpmboot.asm) loads one of them and starts it: a small CP/M 2.2-compatible system
; of a command line (ccp.asm), a BDOS (bdos.asm) and a BIOS (bios.asm).
;
; The disk: 80 tracks of 2 sides, each side 10 sectors of 512 bytes. CP/M counts each track side
; as a track of 40 records of 128 bytes; the two sides of track 0 are reserved for the systems,
; the data begin with the third side in 4 KB blocks, the first block holding 128 directory
; entries. The packing code reads the disk parameter block below from image byte 7 on, so its
; place is fixed.
;
; Memory in the disk configuration (see firmware/README.md): page zero, the programs' space
; from 0100h up to SYSBEG (page zero's BDOS jump names SYSBEG, so a program may use all memory
; below it), this system up to 7200h, the screen, the kernel's variables from 7F00h, the boot
; page and the controller's kilobyte of RAM at 9C00h, where the BIOS keeps its buffers and the
; stacks. A warm start reads nothing from the disk: no program overwrites the command line,
; which lies above SYSBEG.
; Labels are significant to six characters.

        GLOBAL SYSEND           ; the build checks that it stays below the screen (7200h)

        INCLUDE hardware.asm
        INCLUDE osvars.asm
        INCLUDE sysdefs.asm

SYSBEG  EQU 6000H       ; where the system is loaded: the top of the programs' space

; The controller's RAM (9C00h-9FCCh; the command block follows)
HSTBUF  EQU 9C00H       ; (512) the sector the BIOS holds
DIRBUF  EQU 9E00H       ; (128) the directory record the BDOS works on
ALV0    EQU 9E80H       ; (25) allocation bits of drive A, one per block
ALV1    EQU 9EA0H       ; (25) and of drive B
BDSTK   EQU 9F50H       ; the BDOS's stack, down to 9EC0h
CCPSTK  EQU 9FCCH       ; the command line's stack, which programs start with
DBLOCK  EQU DBLK32      ; the controller's command block (diskio.asm)

; The kernel is always in sight: the console is its own routines (vectors.asm).
KPUTCH  EQU 0E004H
KGETKY  EQU 0E00AH
KKEYCK  EQU 0E00DH
; The IM 2 vector lies in the boot page at 9AFFh (cpmboot.asm) and names the kernel's handler.
IVPAGE  EQU 9AH

        ORG SYSBEG
        JP BDOS                 ; bytes 0-2: page zero's BDOS jump comes here
        DEFM 'NBOS'             ; bytes 3-6: what this system is (the boot checks it)
        INCLUDE dpb.asm         ; bytes 7-21
; What the boot needs: bytes 22-26.
        DEFW SYSBEG             ; where the system goes
        DEFB (SYSEND-SYSBEG+511)/512 ; 512-byte sectors to load
        DEFW CBOOT              ; where it starts

        INCLUDE ccp.asm
        INCLUDE bdos.asm
        INCLUDE bios.asm

; SYSINI: from the cold start; the memory is as the boot left it.
SYSINI: RET
; CONCR: the cursor to the start of its row. CONCOL: A = the cursor's column.
CONCR:  XOR A
        LD (CURCOL),A
        RET
CONCOL: LD A,(CURCOL)
        RET
SYSEND:

        ORG SYSBEG+13FFH        ; side 0 of track 0 ends at 5120 bytes
        DEFB 0
