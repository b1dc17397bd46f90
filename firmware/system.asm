; system.asm - the system tracks of the open disk system: "System.Dsk", the first 10,240 bytes
; (track 0, both sides) of every disk the emulator packs from a folder.
;
; The disk controller's packing reads the CP/M 2.2 disk parameter block below from image byte 7
; on (block shift at byte 9, block mask at byte 10, highest block number at byte 12), so its
; place is fixed. It describes the 800 KB disk: 80 tracks of 2 sides, each side 10 sectors of
; 512 bytes, the two sides of track 0 reserved for this system, 4 KB blocks from the third side
; on, the first block holding 128 directory entries. The boot code is still to come; until then
; a machine that boots from these tracks stops at once.
; Labels are significant to six characters.

        ORG 0
        JR SYSRUN               ; bytes 0-1
        DEFM "NBSYS"            ; bytes 2-6: what these tracks are

; The disk parameter block, at byte 7.
DPB:    DEFW 40                 ; SPT: 128-byte records per track side (10 x 512 / 128)
        DEFB 5                  ; BSH: 4096-byte blocks (128 << 5)
        DEFB 31                 ; BLM: records per block - 1
        DEFB 3                  ; EXM: four logical extents per directory entry
        DEFW 196                ; DSM: highest block; 158 track sides of 5120 bytes hold 197 blocks
        DEFW 127                ; DRM: highest directory entry
        DEFB 80H                ; AL0: block 0 is the directory
        DEFB 00H                ; AL1
        DEFW 32                 ; CKS: directory check vector (128 entries / 4)
        DEFW 2                  ; OFF: the two reserved track sides

SYSRUN: DI
        HALT

        ORG 27FFH               ; the tracks end at 10,240 bytes
        DEFB 0
