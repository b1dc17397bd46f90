; rst38.asm - a CP/M program for the disk system's tests, assembled by pasmo: puts a jump at
; 0038h as debuggers of the DDT family put their breakpoint there, waits for 100 interrupts
; with HALT (interrupts on), then executes RST 38h once itself. Its handler counts the calls;
; shows "RST 38H CALLED n TIMES" (once: the machine's interrupts do not come through 0038h)
; and ends with RET.
BDOS    equ 0005h

        org 0100h
        ld a,0c3h
        ld (0038h),a
        ld hl,handler
        ld (0039h),hl
        ei
        ld b,100
wait:   halt
        djnz wait
        rst 38h
        ld de,mcall
        ld c,9
        call BDOS
        ld a,(count)
        add a,'0'
        ld e,a
        ld c,2
        call BDOS
        ld de,mtimes
        ld c,9
        jp BDOS

handler: push af
        ld a,(count)
        inc a
        ld (count),a
        pop af
        ret

count:  db 0
mcall:  db 'RST 38H CALLED $'
mtimes: db ' TIMES',13,10,'$'
