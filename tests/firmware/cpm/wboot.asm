; wboot.asm - a CP/M program for the disk system's tests, assembled by pasmo: changes the BIOS
; jump table's warm start entry (which page zero's jump at 0000h names) to a routine of its
; own, as debuggers and resident tools do, and ends with a jump to 0000h. Its routine shows
; WARM START CAUGHT, puts the entry back and goes on to the BIOS's own warm start.
BDOS    equ 0005h

        org 0100h
        ld hl,(0001h)           ; the entry's jump: its address
        inc hl
        ld e,(hl)
        inc hl
        ld d,(hl)
        ld (orig),de
        ld de,caught
        ld (hl),d
        dec hl
        ld (hl),e
        jp 0

caught: ld sp,stack
        ld de,msg
        ld c,9
        call BDOS
        ld hl,(0001h)
        inc hl
        ld de,(orig)
        ld (hl),e
        inc hl
        ld (hl),d
        ex de,hl
        jp (hl)

orig:   dw 0
msg:    db 'WARM START CAUGHT',13,10,'$'
        ds 32
stack:
