; vfdisp.asm - the 16-character VF display, driven through the COP.
;
; DISPCOM starts the display data; the COP shifts each following byte in at the left, so the
; text goes last position first. It takes 18 positions and shows the first 16. NULLCOM then
; lights the display. No other COP command may come in between, so interrupts (whose COP
; handler sends CASSCOM) are held off meanwhile.

VFLEN   EQU 18

; VFSHOW: show the zero-terminated text at HL (16 characters at most are seen).
; Enables interrupts. Keeps BC, DE, HL.
VFSHOW: PUSH HL
        PUSH DE
        PUSH BC
        LD DE,VFBUF             ; the text, padded with spaces to 18 characters
        LD B,VFLEN
VFS1:   LD A,(HL)
        OR A
        JR Z,VFS2
        INC HL
        JR VFS3
VFS2:   LD A,20H
VFS3:   LD (DE),A
        INC DE
        DJNZ VFS1
        DI
        LD A,DISPCOM
        OUT (PCOP),A
        LD B,VFLEN
VFS4:   DEC DE                  ; last position first
        LD A,(DE)
        OUT (PCOP),A
        DJNZ VFS4
        LD A,NULLCOM
        OUT (PCOP),A
        EI
        POP BC
        POP DE
        POP HL
        RET
