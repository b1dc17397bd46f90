; dpb.asm - the disk parameter block, at byte 7 of each system's first sector (the packing
; code reads it from the first).
DPB:    DEFW RECSPT             ; SPT: 128-byte records per track side (10 x 512 / 128)
        DEFB 5                  ; BSH: 4096-byte blocks (128 << 5)
        DEFB 31                 ; BLM: records per block - 1
        DEFB EXM                ; EXM: four logical extents per directory entry
        DEFW DSM                ; DSM: highest block; 158 track sides of 5120 bytes hold 197 blocks
        DEFW NDIR-1             ; DRM: highest directory entry
        DEFB 80H                ; AL0: block 0 is the directory
        DEFB 00H                ; AL1
        DEFW 0                  ; CKS: no directory check (the BDOS does not look for a changed disk)
        DEFW RESTRK             ; OFF: the two reserved track sides
