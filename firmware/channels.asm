; channels.asm - the serial line and the printer: LPRINT, SEND and RECV.
;
; The NewBrain has no serial chip; the OS times the bits itself. To send a byte it reads the
; serial status (port 22) with DE = 0220h, then writes the enable register (port 7) once a bit
; time: the serial line's level in bit 5, the printer line held idle (1) in bit 7, bit 4 on and
; bit 2 (video) off. The bits are: one idle, the start bit (0), eight data bits, least
; significant first, and two stop bits (1).
; To receive, it writes the enable register with bit 5 on and bit 4 off (ready for a byte) and
; reads port 22, where bit 0 is the line: 1 while idle, 0 for the start bit, then one data bit
; a read, least significant first. Each byte needs the ready write again. Writing bits 4 and
; 5 on again calls off a receive that has not begun.
; The printer takes a byte on port 5, its bits in reverse order (the port's wiring).

PPRN    EQU 5           ; write: the printer's byte, bits reversed
PSERST  EQU 22          ; read: serial status; while receiving, bit 0 is the line
SERDE   EQU 0220H       ; DE while the OS reads the serial status

; Enable register values while the serial line is in use (ENBOOT stays on but to receive)
ENSIDL  EQU 0B4H        ; printer and serial lines idle, video on
ENSON   EQU 0B0H        ; a 1 on the serial line, video off
ENSOFF  EQU 090H        ; a 0 on the serial line, video off
ENSRDY  EQU 0A4H        ; ready to receive a byte, video on

BITLEN  EQU 30          ; DJNZ rounds of a bit time: 9600 baud at 4 MHz

; LPRINT text: the text and a carriage return to the printer.
CLPRNT: CALL SKIPSP
CLPR1:  LD A,(HL)
        OR A
        JR Z,CLPR2
        CALL PRNPUT
        INC HL
        JR CLPR1
CLPR2:  LD A,0DH
; PRNPUT: the character in A to the printer. Keeps all but A and the flags.
PRNPUT: PUSH BC
        LD C,A
        LD B,8
PRNP1:  RR C                    ; bit 0 first ...
        RLA                     ; ... ends in bit 7
        DJNZ PRNP1
        OUT (PPRN),A
        POP BC
        RET

; SEND text: the text and a carriage return on the serial line.
CSEND:  CALL SKIPSP
        DI                      ; the bits are timed, and an interrupt would clear the line
        LD A,ENSIDL
        OUT (PENREG),A          ; the serial line on
CSND1:  LD A,(HL)
        OR A
        JR Z,CSND2
        CALL SERPUT
        INC HL
        JR CSND1
CSND2:  LD A,0DH
        CALL SERPUT
        JR SERDON

; SERPUT: the byte in A on the serial line, with interrupts off. Keeps BC, DE, HL.
SERPUT: PUSH BC
        PUSH DE
        LD C,A
        LD DE,SERDE
        IN A,(PSERST)           ; the status as the OS asks for it: the byte goes to the line
        LD A,ENSON              ; idle
        CALL SEROUT
        LD A,ENSOFF             ; the start bit
        CALL SEROUT
        LD E,8
SERP1:  RRC C                   ; the next data bit into carry
        LD A,ENSOFF
        JR NC,SERP2
        LD A,ENSON
SERP2:  CALL SEROUT
        DEC E
        JR NZ,SERP1
        LD A,ENSON              ; two stop bits
        CALL SEROUT
        CALL SEROUT
        POP DE
        POP BC
        RET

; SEROUT: the enable register := A, then wait a bit time. Keeps A.
SEROUT: OUT (PENREG),A
BITDLY: PUSH BC
        LD B,BITLEN
BITD1:  DJNZ BITD1
        POP BC
        RET

; RECV: shows what arrives on the serial line until STOP or ESC.
CRECV:  CALL ENDARG
        LD HL,RECVTX
        CALL PUTSTR
        DI
        LD A,ENSIDL
        OUT (PENREG),A          ; the serial line on
        LD DE,SERDE
        IN A,(PSERST)           ; the status as the OS asks for it: the line is the serial one
        EI
CRCV1:  LD A,ENSRDY
        OUT (PENREG),A          ; ready for a byte
CRCV2:  IN A,(PSERST)
        RRCA                    ; the line: 1 idle, 0 a start bit
        JR NC,CRCV3
        CALL KEYCHK
        CP KBRK
        JR Z,SERDON
        CP KESC
        JR Z,SERDON
        JR CRCV2
CRCV3:  CALL SERGET
        CALL SHOWCH
        JR CRCV1

; SERDON: the serial line off (a receive that has not begun is called off); interrupts on.
SERDON: LD A,ENSIDL
        OUT (PENREG),A
        LD A,(ENREG1)
        OUT (PENREG),A
        EI
        RET

; SERGET: the start bit was seen: A = the byte that follows. Keeps BC, HL; uses DE.
SERGET: DI
        PUSH BC
        CALL BITDLY
        IN A,(PSERST)           ; the start bit's second half
        LD E,8
SERG1:  CALL BITDLY
        IN A,(PSERST)
        RRCA                    ; the data bit into carry ...
        RR C                    ; ... and in from the top: the first ends in bit 0
        DEC E
        JR NZ,SERG1
        LD A,C
        POP BC
        EI
        RET

; SHOWCH: a received character on the screen: CR starts a new line, LF is left out,
; other control codes and codes from 7Fh up show as dots.
SHOWCH: CP 0DH
        JP Z,NEWLN
        CP 0AH
        RET Z
        CP 20H
        JR C,SHOW1
        CP 7FH
        JP C,PUTCH
SHOW1:  LD A,'.'
        JP PUTCH

RECVTX: DEFM 'Receiving - STOP or ESC ends'
        DB 0DH,0
