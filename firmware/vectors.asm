; vectors.asm - the first bytes of the E/F ROM (E000h).
;
; At reset the machine's start sequence copies the whole ROM page at E000h into the RAM at
; 0000h, and the Z80 starts at 0000h, in that copy. Its first instruction leaves the copy for
; the ROM itself. The copy also puts the IM 1 vector at 0038h; the boot writes it again.

RESET:  DI
        JP BOOT

; Entry points for programs, at fixed addresses (CALL them; see firmware/README.md).
        JP PUTCH        ; E004: show the character in A (0Dh: new line)
        JP PUTSTR       ; E007: show the zero-terminated text at HL
        JP GETKEY       ; E00A: wait for a key, return it in A
        JP KEYCHK       ; E00D: a key in A if one waits (NZ), else A = 0 (Z)
        JP PHEX2        ; E010: show A as two hexadecimal digits
        JP NEWLN        ; E013: start a new line
        JP CLS          ; E016: clear the text and the picture
        JP VFSHOW       ; E019: show the zero-terminated text at HL on the VF display
        JP PLOT         ; E01C: set the picture's pixel B = x, C = y
        JP DRLINE       ; E01F: draw a line from (B, C) to (D, E) in the picture
        JP TERMCH       ; E022: show the character in A as the console terminal does

        ORG 0E038H
; IM 1 vector: the copy of this jump at 0038h is where the Z80 goes on an interrupt.
IVEC:   JP INTRPT
; E03Bh: the handler's work without its EI and RETI, for a system that takes the interrupt
; itself (IM 2) and must finish its own work before interrupts come again.
ISRVEC: JP ISERV
