; sysdefs.asm - what both disk systems (system.asm, system64.asm) share: page zero as CP/M
; programs know it and the disk format. EQUs only.

; Page zero
WARMJP  EQU 0000H       ; JP to the BIOS's warm start
IOBYTE  EQU 0003H
DRVUSR  EQU 0004H       ; current drive (low nibble) and user (high nibble)
BDOSJP  EQU 0005H       ; JP to the BDOS
DFCB    EQU 005CH       ; default file control block
DFCB2   EQU 006CH       ; its second name
DBUFF   EQU 0080H       ; default record buffer; the command tail
TPA     EQU 0100H       ; where programs load and start

; The disk format
DSM     EQU 196         ; highest block
EXM     EQU 3           ; extent mask: four 16 KB extents per directory entry
NDIR    EQU 128         ; directory entries
RECSPT  EQU 40          ; records per track side
RESTRK  EQU 2           ; reserved track sides
