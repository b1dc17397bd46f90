; expansion.asm - the expansion module's three ROM pages, loaded with the module as
; "16#8#83.POS" (page 123, in slot 4 at the start), "10#8#83.MTV" (page 124) and "19#8#83.ACI"
; (page 125). The open firmware uses the module's RAM pages and its paging only (boot.asm,
; cpmboot.asm, system64.asm); its pages hold a header table that lists nothing, so that no
; one takes them for the disk boot page, and a line that says what they are.

        ORG 8000H
        DB 4,80H
        DEFM 'NewBrain open firmware: expansion module page 123 (POS), nothing in it'
        ORG 9FFFH
        DB 0FFH

        ORG 0A000H
        DB 4,80H
        DEFM 'NewBrain open firmware: expansion module page 124 (MTV), nothing in it'
        ORG 0BFFFH
        DB 0FFH

        ORG 0C000H
        DB 4,80H
        DEFM 'NewBrain open firmware: expansion module page 125 (ACI), nothing in it'
        ORG 0DFFFH
        DB 0FFH
