; system.asm - the system tracks of the open disk system: "System.Dsk", the first 10,240 bytes
; (track 0, both sides) of every disk the emulator packs from a folder. The disk boot page
; (cpmboot.asm) loads them and starts them: a small CP/M 2.2-compatible system of a command
; line (ccp.asm), a BDOS (bdos.asm) and a BIOS (bios.asm).
;
; The disk: 80 tracks of 2 sides, each side 10 sectors of 512 bytes. CP/M counts each track side
; as a track of 40 records of 128 bytes; the two sides of track 0 are reserved for this system,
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

SYSBEG  EQU 6000H       ; where the tracks are loaded: the top of the programs' space

; Page zero as CP/M programs know it
WARMJP  EQU 0000H       ; JP to the BIOS's warm start
IOBYTE  EQU 0003H
DRVUSR  EQU 0004H       ; current drive (low nibble) and user (high nibble)
BDOSJP  EQU 0005H       ; JP to the BDOS
DFCB    EQU 005CH       ; default file control block
DFCB2   EQU 006CH       ; its second name
DBUFF   EQU 0080H       ; default record buffer; the command tail
TPA     EQU 0100H       ; where programs load and start

; The controller's RAM (9C00h-9FCCh; the command block follows)
HSTBUF  EQU 9C00H       ; (512) the sector the BIOS holds
DIRBUF  EQU 9E00H       ; (128) the directory record the BDOS works on
ALV0    EQU 9E80H       ; (25) allocation bits of drive A, one per block
ALV1    EQU 9EA0H       ; (25) and of drive B
BDSTK   EQU 9F50H       ; the BDOS's stack, down to 9EC0h
CCPSTK  EQU 9FCCH       ; the command line's stack, which programs start with

; The disk format
DSM     EQU 196         ; highest block
EXM     EQU 3           ; extent mask: four 16 KB extents per directory entry
NDIR    EQU 128         ; directory entries
RECSPT  EQU 40          ; records per track side
RESTRK  EQU 2           ; reserved track sides

        ORG SYSBEG
        JP BDOS                 ; bytes 0-2: page zero's BDOS jump comes here
        DEFM 'NBOS'             ; bytes 3-6: what these tracks are (the boot checks it)

; The disk parameter block, at byte 7.
DPB:    DEFW RECSPT             ; SPT: 128-byte records per track side (10 x 512 / 128)
        DEFB 5                  ; BSH: 4096-byte blocks (128 << 5)
        DEFB 31                 ; BLM: records per block - 1
        DEFB EXM                ; EXM: four logical extents per directory entry
        DEFW DSM                ; DSM: highest block; 158 track sides of 5120 bytes hold 197 blocks
        DEFW NDIR-1             ; DRM: highest directory entry
        DEFB 80H                ; AL0: block 0 is the directory
        DEFB 00H                ; AL1
        DEFW 32                 ; CKS: directory check vector (128 entries / 4)
        DEFW RESTRK             ; OFF: the two reserved track sides

; What the boot needs: bytes 22-26.
        DEFW SYSBEG             ; where the tracks go
        DEFB (SYSEND-SYSBEG+511)/512 ; 512-byte sectors to load
        DEFW CBOOT              ; where they start

        INCLUDE ccp.asm
        INCLUDE bdos.asm
        INCLUDE bios.asm
SYSEND:

        ORG SYSBEG+27FFH        ; the tracks end at 10,240 bytes
        DEFB 0
