; system.asm - the first sector of "System.Dsk", the first 10,240 bytes (track 0, both sides) of
; every disk the emulator packs from a folder; the 64 KB system of the expansion module
; (system64.asm) runs from the second sector of side 0 on into side 1. The 32 KB machine's
; system lives in the disk boot page's ROM (cpm32.asm): it needs only this sector, which the
; boot looks for, with the disk parameter block the packing code reads from image byte 7.
;
; The disk: 80 tracks of 2 sides, each side 10 sectors of 512 bytes. CP/M counts each track side
; as a track of 40 records of 128 bytes; the two sides of track 0 are reserved for the systems,
; the data begin with the third side in 4 KB blocks, the first block holding 128 directory
; entries.

        INCLUDE sysdefs.asm

        ORG 0
        DB 0,0,0                ; bytes 0-2: not used
        DEFM 'NBOS'             ; bytes 3-6: the open disk system's tracks (the boot checks it)
        INCLUDE dpb.asm         ; bytes 7-21
; Bytes 22-26: where a system from these sectors would go, how many, where it starts: none,
; the system is in the boot page.
        DEFW 0
        DEFB 0
        DEFW 0

        ORG 27FFH               ; both sides of track 0: 10,240 bytes, the 64 KB system placed over them
        DEFB 0
