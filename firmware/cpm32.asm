; cpm32.asm - the 32 KB machine's disk system, in the disk boot page's ROM after the boot
; (cpmboot.asm): a small CP/M 2.2-compatible system of a command line (ccp.asm), a BDOS
; (bdos.asm) and a BIOS (bios.asm). The boot starts it once it has found the system tracks'
; first sector on the disk in drive A (system.asm).
;
; Memory in the disk configuration (see firmware/README.md): page zero, the programs' space
; from 0100h up to SYSBEG (page zero's BDOS jump names SYSBEG, where a jump to the BDOS
; lies), the screen from 7200h, the kernel's variables from 7F00h, this page, and the
; controller's kilobyte of RAM at 9C00h, where the BIOS and the BDOS keep their buffers, their
; variables and the BDOS's stack. The command line's variables and stack lie at the top of the
; programs' space, as CP/M's command line does: programs load below them, and one that uses
; the space up to SYSBEG ends with a warm start, which sets them up again.

SYSBEG  EQU 7200H-3     ; the BDOS address: the jump to the BDOS, just below the screen
CCPSTK  EQU SYSBEG      ; the command line's stack, which programs start with: 64 bytes
CCPRTOP EQU CCPSTK-64   ; the command line's variables below it

; The controller's RAM (9C00h-9FCCh; the command block follows)
HSTBUF  EQU 9C00H       ; (512) the sector the BIOS holds
DIRBUF  EQU 9E00H       ; (128) the directory record the BDOS works on
ALV0    EQU 9E80H       ; (25) allocation bits of drive A, one per block
ALV1    EQU 9EA0H       ; (25) and of drive B
BDVRAM  EQU 9EC0H       ; the BDOS's variables, then the BIOS's
BIOSJT  EQU 9F00H       ; the BIOS's jump table in RAM, where programs may change it
BDSTK   EQU 9FCCH       ; the BDOS's stack, down to it
DBLOCK  EQU DBLK32      ; the controller's command block (diskio.asm, in the boot)

; The kernel is always in sight: the console and the VF display are its own routines
; (vectors.asm).
KTERM   EQU 0E022H      ; TERMCH
KGETKY  EQU 0E00AH
KKEYCK  EQU 0E00DH
IVPAGE  EQU CPIVEC/256  ; the IM 2 vector, below

        INCLUDE ccp.asm
        INCLUDE bdos.asm
BIVRAM  EQU BDVRAM+BDVRSZ
        INCLUDE bios.asm
KHINT   EQU BIVRAM+BIVRSZ   ; (2) see bios.asm
LSTECH  EQU KHINT+1
LOADTOP EQU CCPRAM      ; programs are loaded below the command line's variables

        INCLUDE dpb.asm         ; the disk format, as on the tracks

; SYSINI: from the cold start: the jump table into RAM, at a page start as programs expect.
SYSINI: LD HL,BIOS
        LD DE,BIOSJT
        LD BC,BIOSJL
        LDIR
        RET
; CONTXT: the text at DE on the console up to a "$" or a TAB, while interrupts are on (else
; nothing); DE = the first character it did not show.
CONTXT: LD A,I                  ; P/V = interrupts on
        RET PO
CONTX1: LD A,(DE)
        CP '$'
        RET Z
        CP 09H
        RET Z
        CALL KTERM
        INC DE
        JR CONTX1
; CONCOL: A = the cursor's column.
CONCOL: LD A,(CURCOL)
        RET
; KEYWT: NZ when the kernel's key buffer holds a key. Uses A.
KEYWT:  PUSH HL
        LD HL,KTAIL
        LD A,(KHEAD)
        CP (HL)
        POP HL
        RET
; CPINT: the interrupt: the kernel's work, then KHINT.
CPINT:  CALL ISRVEC
        PUSH AF
        PUSH HL
        LD HL,KTAIL
        LD A,(KHEAD)
        SUB (HL)
        LD (KHINT),A
        POP HL
        POP AF
        EI
        RETI
; CONFL: KTERM holds nothing back here.
CONFL:  RET
; CONVF: the zero-terminated text at HL on the VF display (16 characters are seen).
CONVF   EQU 0E019H      ; the kernel's VFSHOW
VFNAME: DEFM 'CP/M 2.2 32K'
        DB 0
CPCEND:                         ; the code ends below the vector

; The IM 2 vector (the bus gives 0FFh): programs own 0038h, so the interrupt comes through
; here to the kernel's handler (CPINT).
        ORG 9AFFH
CPIVEC: DW CPINT
