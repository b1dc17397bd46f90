; cassette.asm - cassette blocks through the COP.
;
; The OS gives the COP a cassette command by writing it to COPCTL: CTWRIT starts writing a
; block, CTREAD reading one, NULLCOM ends either. The COP notices a new command as it is
; stored. Bytes go through COPBF, with the handshake bit COPRDY of COPST: when writing, the
; COP sets it once it has taken the last byte; when reading, once the next byte can be read
; from COPBF. The OS clears the bit before it moves a byte.
;
; A block on tape: a sync byte 00h (sent by the COP), the data length (2 bytes, low first), the
; data, a flag byte, the checksum (2 bytes: 3Bh + the sum of every byte from the length through
; the flag) and nine 00h bytes that close it (which the COP skips when reading). Flag bit 7
; marks a file's first block, which holds its name; bit 6 its last block.
;
; These routines run with interrupts off: the COP is busy with the cassette, and the key code
; it would report meanwhile is its transfer status.

; COPCMD: give the COP the cassette command A.
COPCMD: LD (COPCTL),A
        LD A,(COPST)
        RET

; TWAIT: wait until the COP is ready (it has taken the last byte). Uses A.
TWAIT:  LD A,(COPST)
        BIT COPRDY,A
        JR Z,TWAIT
        RET

; TPUT: write the byte A. Keeps all registers.
TPUT:   PUSH HL
        LD HL,COPST
TPUT1:  BIT COPRDY,(HL)
        JR Z,TPUT1
        RES COPRDY,(HL)
        LD (COPBF),A            ; the COP takes it as it is stored
        POP HL
        RET

; TPUTS: add the byte A to the checksum and write it. Keeps all registers.
TPUTS:  CALL TSUMA
        JR TPUT

; TSUMA: add A to the checksum TSUM. Keeps all registers.
TSUMA:  PUSH HL
        PUSH AF
        LD HL,(TSUM)
        ADD A,L
        LD L,A
        JR NC,TSUM1
        INC H
TSUM1:  LD (TSUM),HL
        POP AF
        POP HL
        RET

; TWRBLK: write a block of BC bytes from HL with the flag A. Uses all registers.
TWRBLK: CALL TWRBEG
TWRB1:  LD A,B
        OR C
        JR Z,TWRB2
        LD A,(HL)
        CALL TPUTS
        INC HL
        DEC BC
        JR TWRB1
TWRB2:  LD A,(TFLAG)
        CALL TPUTS
        LD HL,(TSUM)
        LD A,L
        CALL TPUT
        LD A,H
        CALL TPUT
        LD B,9
TWRB3:  XOR A
        CALL TPUT
        DJNZ TWRB3
        CALL TWAIT              ; the last byte is on the tape
        LD A,NULLCOM
        JP COPCMD

; TWRBEG: start writing a block of BC data bytes that will end with the flag A: the command,
; the checksum's start and the length. The caller writes the data with TPUTS, then goes on at
; TWRB1 with the bytes still to come in BC and HL. Uses A and DE.
TWRBEG: LD (TFLAG),A
        LD A,CTWRIT
        CALL COPCMD
        LD DE,3BH
        LD (TSUM),DE
        LD A,C
        CALL TPUTS
        LD A,B
        JP TPUTS

; TGET: A = the next byte read. Keeps all other registers.
TGET:   PUSH HL
        LD HL,COPST
TGET1:  BIT COPRDY,(HL)
        JR Z,TGET1
        RES COPRDY,(HL)
        LD A,(COPBF)
        POP HL
        RET

; TGETS: TGET, adding the byte to the checksum.
TGETS:  CALL TGET
        JP TSUMA

; TRDBEG: start reading a block: its length in BC (and TLEN). Carry: no block (the sync byte
; is not 00h). Uses A.
TRDBEG: LD A,CTREAD
        CALL COPCMD
        CALL TGET
        OR A
        SCF
        RET NZ
        LD BC,3BH
        LD (TSUM),BC
        CALL TGETS
        LD C,A
        CALL TGETS
        LD B,A
        LD (TLEN),BC
        OR A
        RET

; TRDEND: finish the block: A = its flag; Z when its checksum is right. Uses BC.
TRDEND: CALL TGETS
        LD (TFLAG),A
        CALL TGET
        LD C,A
        CALL TGET
        LD B,A
        LD A,NULLCOM            ; the COP skips the closing bytes
        CALL COPCMD
        PUSH HL
        LD HL,(TSUM)
        OR A
        SBC HL,BC
        POP HL
        LD A,(TFLAG)
        RET
