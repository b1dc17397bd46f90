; Drives the disk controller as a CP/M BIOS would in the disk machine without the
; expansion module: fills in the command block at 9FCDh, writes 80h to port 255 with
; A9 set (B = 02h: get ready), notes the result byte at 9FDCh, writes 20h (do the
; command) and notes it again. Results go to 7100h (two bytes per command), a copy of
; the block's first 17 bytes after each command to 7200h (17 bytes per command).
BLOCK   equ 9FCDh
RESULT  equ 9FDCh

        org 0
        di
        ld sp, 7000h
        ; the bytes a write takes: 6000h + i holds (i AND FFh) XOR 5Ah
        ld hl, 6000h
fill:   ld a, l
        xor 5Ah
        ld (hl), a
        inc hl
        ld a, h
        cp 62h
        jr nz, fill
        ; without A9 the controller hears nothing: the result byte keeps 77h
        ld a, 77h
        ld (RESULT), a
        ld bc, 00FFh
        ld a, 80h
        out (c), a
        ld a, 20h
        out (c), a
        ld a, (RESULT)
        ld (70FFh), a
        ld ix, 7100h
        ld de, 7200h
        ld (logp), de
        ld hl, cmds
        ld b, NCMDS
loop:   push bc
        call docmd
        pop bc
        djnz loop
        halt

; HL: a 17-byte block image; returns HL past it.
docmd:  ld de, BLOCK
        ld bc, 17
        ldir
        push hl
        ld bc, 02FFh
        ld a, 80h
        out (c), a              ; get ready: the result byte reads 255
        ld a, (RESULT)
        ld (ix+0), a
        ld a, 20h
        out (c), a              ; the command
        ld a, (RESULT)
        ld (ix+1), a
        inc ix
        inc ix
        ld hl, BLOCK
        ld de, (logp)
        ld bc, 17
        ldir
        ld (logp), de
        pop hl
        ret

logp:   dw 0

; buffer, other, last track, drive, gap, size code, speed, seek rate, sector, track, side,
; result, command
cmds:
        dw 4000h, 0, 0          ; 0: reset on drive B, fields all set to something else
        db 1, 9, 5, 0, 9, 3
        dw 7
        db 1, 0, 0
        dw 5000h, 0, 0          ; 1: read 1024 bytes, drive A, track 3, side 1, sector 4
        db 0, 0, 1, 0, 0, 4
        dw 3
        db 1, 0, 6
        dw 6000h, 0, 0          ; 2: write 512 bytes (size code 2), drive B, last sector
        db 1, 0, 2, 0, 0, 9
        dw 79
        db 1, 0, 5
        dw 4000h, 0, 0          ; 3: unknown command 3
        db 0, 0, 0, 0, 0, 0
        dw 0
        db 0, 0, 3
        dw 4000h, 0, 0          ; 4: verify does nothing
        db 0, 0, 0, 0, 0, 0
        dw 0
        db 0, 0, 17
        dw 5800h, 0, 0          ; 5: sector 10
        db 0, 0, 0, 0, 0, 10
        dw 0
        db 0, 0, 6
        dw 5800h, 0, 0          ; 6: drive 2
        db 2, 0, 0, 0, 0, 0
        dw 0
        db 0, 0, 6
        dw 5800h, 0, 0          ; 7: track 80, past the disk
        db 0, 0, 0, 0, 0, 0
        dw 80
        db 0, 0, 6
        dw 5800h, 0, 0          ; 8: 1024 bytes from the last sector run past the disk
        db 0, 0, 1, 0, 0, 9
        dw 79
        db 1, 0, 6
        dw 0FF00h, 0, 0         ; 9: a buffer that would pass FFFFh
        db 0, 0, 0, 0, 0, 0
        dw 0
        db 0, 0, 6
NCMDS   equ 10
