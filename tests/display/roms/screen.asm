; Sets up a screen as the OS leaves it and shows it: two text rows and the
; text terminator in video memory at 5000h, the OS's flat stream table with a
; text stream and its graphics stream (driver 11 on the same port), and 30
; lines of graphics after the text. The test puts the TV mode at 4000h and the
; graphics width in bytes at 4001h (0: no graphics area) before the program runs.
mode    equ 4000h
gwidth  equ 4001h
table   equ 2000h
textdsc equ 3000h               ; the text stream's data block (its video descriptor)
graphds equ 3100h               ; the graphics stream's data block
STRTBL  equ 86                  ; OS variables: stream table start and end,
ENDTBL    equ 100
TVRAM   equ 92                  ; and the current video descriptor

        org 0
        jp start
        ds 200h - $             ; past the OS variables and the loader's patch at 160h
start:  di
        ld sp, 8000h
        ld hl, streams
        ld de, table
        ld bc, 12
        ldir
        ld hl, table
        ld (STRTBL), hl
        ld hl, table + 12
        ld (ENDTBL), hl
        ld hl, textdsc
        ld (TVRAM), hl
        ld a, 7
        ld (graphds + 46), a    ; the graphics stream's port
        ld a, (gwidth)
        ld (graphds + 25), a
        ld a, 23                ; 23 lines, drawn as 30
        ld (graphds + 28), a

        ld a, (mode)            ; 40 columns: rows of 64 bytes from 5002h,
        ld hl, 5002h            ; 80 columns: rows of 128 bytes from 5004h
        ld de, 64
        bit 6, a
        jr z, rows
        ld hl, 5004h
        ld de, 128
rows:   push hl
        ld (hl), 'A'
        inc hl
        ld (hl), 'B'
        inc hl
        ld (hl), 0C1h           ; reverse A, or a character of its own
        inc hl
        ld (hl), 0              ; the row ends
        pop hl
        add hl, de
        push hl
        ld (hl), 'H'
        inc hl
        ld (hl), 'i'
        inc hl
        ld (hl), 0
        pop hl
        add hl, de
        ld (hl), 0              ; the text ends
        inc hl
        ld (hl), 0
        inc hl
        ld (hl), 20h
        inc hl
        ld (hl), 20h
        inc hl
        ld bc, 30 * 32          ; graphics: every byte 01h, its pixel on the left
gfill:  ld (hl), 01h
        inc hl
        dec bc
        ld a, b
        or c
        jr nz, gfill

        ld a, 14h               ; TV on, devices enabled
        out (7), a
        ld a, (mode)
        out (12), a
        ld a, 0A0h              ; video at 5000h: the screen is painted
        out (9), a
        halt

; The flat stream table: stream, driver, port, unused, data block.
streams:
        db 0, 0, 7, 0
        dw textdsc
        db 1, 11, 7, 0
        dw graphds
