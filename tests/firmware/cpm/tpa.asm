; tpa.asm - a CP/M program for the disk system's tests, assembled by pasmo: measures the
; programs' space and proves it is all RAM that nothing else writes. Shows
;   TPA 0100-xxxx nnnnn BYTES     (xxxx the last byte below the BDOS address at 0006h)
; then copies its checker into page zero's file control block and record buffer (005Ch-00FFh)
; and runs it from there, its stack below it: it fills every byte from 0100h to the BDOS
; address with a pattern, checks it, does the same with the pattern's complement, twice
; over, with interrupts on as programs run, and shows
; FILLED OK, or BAD and the first address that did not hold its byte. It ends with a warm start,
; since the program itself is gone.
BDOS    equ 0005h
TOPW    equ 0006h
HOME    equ 005Ch           ; where the checker runs; its stack grows down from here

        org 0100h
        ld de,mtpa
        ld c,9
        call BDOS
        ld hl,(TOPW)
        dec hl
        call phex4
        ld e,' '
        call putc
        ld hl,(TOPW)
        ld de,0100h
        or a
        sbc hl,de
        call pdec5
        ld de,mbytes
        ld c,9
        call BDOS
        ld hl,chk
        ld de,HOME
        ld bc,chkend-chk
        ldir
        ld sp,HOME
        jp HOME

; The checker, run at HOME: its jumps are relative, its calls and texts name HOME + their
; place in it.
RUN     equ HOME-chk
chk:
        ld c,4                  ; passes: a pattern and its complement, twice
pass:   ld a,c
        and 1
        neg                     ; 0 or 0FFh
        ld b,a
        ld de,(TOPW)
        ld hl,0100h
fill:   ld a,l
        xor h
        xor b
        ld (hl),a
        inc hl
        ld a,l
        cp e
        jr nz,fill
        ld a,h
        cp d
        jr nz,fill
        ld hl,0100h
check:  ld a,l
        xor h
        xor b
        cp (hl)
        jr nz,bad
        inc hl
        ld a,l
        cp e
        jr nz,check
        ld a,h
        cp d
        jr nz,check
        dec c
        jr nz,pass
        ld hl,okmsg+RUN
        jr show
bad:    push hl
        ld hl,badmsg+RUN
        call say+RUN
        pop hl
        ld a,h
        call hex2+RUN
        ld a,l
        call hex2+RUN
        ld hl,crlf+RUN
show:   call say+RUN
        jp 0
say:    ld e,(hl)
        inc e
        dec e
        ret z
        push hl
        ld c,2
        call BDOS
        pop hl
        inc hl
        jr say
hex2:   push af
        rrca
        rrca
        rrca
        rrca
        call hex1+RUN
        pop af
hex1:   and 0fh
        add a,90h
        daa
        adc a,40h
        daa
        ld e,a
        ld c,2
        push hl
        call BDOS
        pop hl
        ret
okmsg:  db 'FILLED OK'
crlf:   db 13,10,0
badmsg: db 'BAD ',0
chkend:                         ; at most A4h bytes: up to 0100h

; pdec5: HL in decimal, five digits.
pdec5:  ld bc,10000
        call digit
        ld bc,1000
        call digit
        ld bc,100
        call digit
        ld bc,10
        call digit
        ld a,l
        jr dig2
digit:  xor a
dig1:   or a
        sbc hl,bc
        jr c,dig3
        inc a
        jr dig1
dig3:   add hl,bc
dig2:   add a,'0'
        ld e,a
        jr putc
        include "conout.asm"

mtpa:   db 'TPA 0100-$'
mbytes: db ' BYTES',13,10,'$'
