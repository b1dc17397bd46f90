; interrupts.asm - the IM 1 interrupt handler and the 50 Hz clock.
;
; Two sources share the Z80's interrupt: the COP (a key, or its periodic call) and the 50 Hz
; clock. The status port tells them apart: a 0 bit names the source that asks. Each is
; acknowledged: the clock by a write to port 4, the COP by reading its data from port 6.

INTRPT: CALL ISERV
        EI
        RETI

; ISERV: serves whichever sources ask; keeps every register. Interrupts stay off.
ISERV:  PUSH AF
        PUSH BC
        PUSH DE
        PUSH HL
        IN A,(PSTAT)            ; reading the status also takes back the COP's request
        PUSH AF
        BIT SCOP,A
        CALL Z,COPINT           ; keyboard.asm
        POP AF
        BIT SCLOCK,A
        CALL Z,CLKINT
        POP HL
        POP DE
        POP BC
        POP AF
        RET

; CLKINT: one clock tick (every 20 ms).
CLKINT: OUT (PCLKAK),A
        LD HL,TICKS             ; a 32-bit count
        INC (HL)
        JR NZ,CLK1
        INC HL
        INC (HL)
        JR NZ,CLK1
        INC HL
        INC (HL)
        JR NZ,CLK1
        INC HL
        INC (HL)
CLK1:   CALL FRAME              ; screen.asm: the video registers, once per frame
        JP CBLINK               ; screen.asm: the cursor's blink
