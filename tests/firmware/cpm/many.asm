; many.asm - a CP/M program for the console's tests, assembled by pasmo: shows the rows
; "row 0001" to "row 1500" through the BDOS's function 9, or a character at a time through
; function 2 when its command tail is "2"; then reads a key with function 1 and shows it as
; KEY and its code in hex on the next row, and ends with a warm start.
BDOS    equ 0005h
ROWS    equ 1500

        org 0100h
        ld bc,ROWS
row:    push bc
        ld hl,digits+3          ; the row's number, one up
next:   inc (hl)
        ld a,(hl)
        cp '9'+1
        jr c,show
        ld (hl),'0'
        dec hl
        jr next
show:   ld a,(0082h)
        cp '2'
        jr z,bychar
        ld de,text
        ld c,9
        call BDOS
        jr done
bychar: ld hl,text
each:   ld a,(hl)
        cp '$'
        jr z,done
        push hl
        ld e,a
        ld c,2
        call BDOS
        pop hl
        inc hl
        jr each
done:   pop bc
        dec bc
        ld a,b
        or c
        jr nz,row
        ld c,1
        call BDOS
        push af
        ld de,key
        ld c,9
        call BDOS
        pop af
        push af
        rrca
        rrca
        rrca
        rrca
        call hex
        pop af
        call hex
        jp 0

; hex: the low four bits of A as a hexadecimal digit, through function 2.
hex:    and 0fh
        add a,'0'
        cp '9'+1
        jr c,hex1
        add a,7
hex1:   ld e,a
        ld c,2
        jp BDOS

text:   db 13,10,'row '
digits: db '0000$'
key:    db 13,10,'KEY $'
