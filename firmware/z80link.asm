; z80link.asm - the receiver of the workbench's "Send to Z80" link, for a NewBrain (real or
; emulated) whose serial line is joined to the PC running the workbench.
;
; It waits on the serial line for one command byte at a time:
;   "U"  address, count - 1 (low bytes first), then count bytes: stored from the address
;   "X"  runs the program last loaded; its RET comes back here
;   "Y"  echo test: the values 0..254 are sent back as they come, 255 is only read
;   "H"  receive test: sends 255 down to 1
;   "J"  address, length: sends length bytes of memory from the address
; Anything else is ignored. It runs until the machine is reset.
;
; Start it from the monitor with CALL 7C00 once it is in memory (see firmware/README.md).
;
; The NewBrain has no serial chip: the program times the bits itself, as the OS does. To
; send a byte it reads the serial status (port 22) with DE = 0220h, then writes the enable
; register (port 7) once a bit time: the line's level in bit 5, the printer line idle (1) in
; bit 7, bit 4 on and bit 2 (video) off. The bits: one idle, the start bit (0), eight data
; bits, least significant first, two stop bits (1). To receive it writes the enable register
; with bit 5 on and bit 4 off (ready for a byte) and reads port 22, where bit 0 is the line:
; 1 while idle, 0 for the start bit, then one data bit a read.

        ORG 7C00H

PENREG  EQU 7           ; write: the enable register
PSERST  EQU 22          ; read: serial status; while receiving, bit 0 is the line
SERDE   EQU 0220H       ; DE while the status is read for the serial line

ENSIDL  EQU 0B4H        ; printer and serial lines idle, video on
ENSON   EQU 0B0H        ; a 1 on the serial line, video off
ENSOFF  EQU 090H        ; a 0 on the serial line, video off
ENSRDY  EQU 0A4H        ; ready to receive a byte, video on

BITLEN  EQU 30          ; DJNZ rounds of a bit time: 9600 baud at 4 MHz

LINK:   LD SP,LSTACK
LMAIN:  CALL RXBYTE
        CP 'U'
        JR Z,LLOAD
        CP 'X'
        JR Z,LEXEC
        CP 'Y'
        JR Z,LECHO
        CP 'H'
        JR Z,LCOUNT
        CP 'J'
        JR Z,LREAD
        JR LMAIN

; "U": address and count - 1, then the bytes.
LLOAD:  CALL RXWORD
        LD (LPROG),HL
        PUSH HL
        CALL RXWORD
        LD B,H
        LD C,L
        INC BC                  ; the count
        POP HL
LLOAD1: CALL RXBYTE
        LD (HL),A
        INC HL
        DEC BC
        LD A,B
        OR C
        JR NZ,LLOAD1
        JR LMAIN

; "X": the program last loaded, called.
LEXEC:  LD HL,LINK
        PUSH HL
        LD HL,(LPROG)
        EI
        JP (HL)

; "Y": 0..254 echoed, 255 taken.
LECHO:  LD B,255
LECHO1: CALL RXBYTE
        CALL TXBYTE
        DJNZ LECHO1
        CALL RXBYTE
        JR LMAIN

; "H": 255 down to 1.
LCOUNT: LD B,255
LCNT1:  LD A,B
        CALL TXBYTE
        DJNZ LCNT1
        JR LMAIN

; "J": address and length, then the bytes sent.
LREAD:  CALL RXWORD
        PUSH HL
        CALL RXWORD
        LD B,H
        LD C,L
        POP HL
LREAD1: LD A,B
        OR C
        JR Z,LMAIN
        LD A,(HL)
        CALL TXBYTE
        INC HL
        DEC BC
        JR LREAD1

; RXWORD: HL = the next two bytes, low first. Keeps BC, DE.
RXWORD: CALL RXBYTE
        LD L,A
        CALL RXBYTE
        LD H,A
        RET

; RXBYTE: A = the next byte of the line. Interrupts stay on while the line is idle, so the
; keyboard and clock run on. Keeps BC, DE, HL.
RXBYTE: PUSH BC
        PUSH DE
        DI
        LD A,ENSIDL
        OUT (PENREG),A          ; the serial line on
        LD DE,SERDE
        IN A,(PSERST)           ; the status as the OS asks for it: the line is the serial one
        LD A,ENSRDY
        OUT (PENREG),A          ; ready for a byte
        EI
RXB1:   IN A,(PSERST)
        RRCA                    ; the line: 1 idle, 0 a start bit
        JR C,RXB1
        DI
        CALL BITDLY
        IN A,(PSERST)           ; the start bit's second half
        LD E,8
RXB2:   CALL BITDLY
        IN A,(PSERST)
        RRCA                    ; the data bit into carry ...
        RR C                    ; ... and in from the top: the first ends in bit 0
        DEC E
        JR NZ,RXB2
        LD A,C
        POP DE
        POP BC
        RET

; TXBYTE: the byte in A on the line, with interrupts off. Keeps BC, DE, HL.
TXBYTE: PUSH BC
        PUSH DE
        LD C,A
        DI
        LD A,ENSIDL
        OUT (PENREG),A          ; the serial line on
        LD DE,SERDE
        IN A,(PSERST)           ; the status as the OS asks for it: the byte goes to the line
        LD A,ENSON              ; idle
        CALL SEROUT
        LD A,ENSOFF             ; the start bit
        CALL SEROUT
        LD E,8
TXB1:   RRC C                   ; the next data bit into carry
        LD A,ENSOFF
        JR NC,TXB2
        LD A,ENSON
TXB2:   CALL SEROUT
        DEC E
        JR NZ,TXB1
        LD A,ENSON              ; two stop bits
        CALL SEROUT
        CALL SEROUT
        LD A,ENSIDL
        OUT (PENREG),A
        POP DE
        POP BC
        RET

; SEROUT: the enable register := A, then a bit time. Keeps A.
SEROUT: OUT (PENREG),A
BITDLY: PUSH BC
        LD B,BITLEN
BITD1:  DJNZ BITD1
        POP BC
        RET

LPROG:  DW 7000H        ; the program "X" runs
        DS 64
LSTACK:
