; Speaks the OS's cassette protocol. The test puts a list of operations at
; 4000h, three bytes each, ended by a 0: the operation (1 write, 2 read) and a
; 16-bit byte count. Writes send bytes from 5000h onwards, reads store them
; from 6000h onwards. Each operation starts with its command in COPCTL, moves
; every byte after the COP has raised bit 5 of COPST, and ends with NULLCOM.
COPCTL  equ 59
COPST   equ 60
COPBF   equ 61
ops     equ 4000h
source  equ 5000h
target  equ 6000h

        org 0
        jp start
        ds 200h - $             ; past the OS variables and the loader's patch at 160h
start:  di
        ld sp, 8000h
        ld a, 10h               ; the OS enables its devices: booted
        out (7), a
        ld ix, ops
        ld de, source
        ld hl, target
next:   ld a, (ix + 0)
        or a
        jr z, done
        ld c, (ix + 1)
        ld b, (ix + 2)
        inc ix
        inc ix
        inc ix
        cp 1
        jr z, write
        ld a, 8Ch               ; start a cassette read
        ld (COPCTL), a
rbyte:  call ready
        ld a, (COPBF)           ; the byte the COP put there when the flag went down
        ld (hl), a
        inc hl
        dec bc
        ld a, b
        or c
        jr nz, rbyte
        jr stop
write:  ld a, 88h               ; start a cassette write
        ld (COPCTL), a
wbyte:  call ready
        ld a, (de)
        ld (COPBF), a
        inc de
        dec bc
        ld a, b
        or c
        jr nz, wbyte
        call ready              ; the COP has taken the last byte
stop:   ld a, 0D0h              ; NULLCOM ends the transfer
        ld (COPCTL), a
        ld a, (COPCTL)
        jr next
done:   halt

; Waits for the COP's ready flag (bit 5 of COPST) and takes it down.
ready:  ld a, (COPST)
        bit 5, a
        jr z, ready
        res 5, a
        ld (COPST), a
        ret
