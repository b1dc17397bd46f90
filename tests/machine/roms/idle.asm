; Interrupts off, CPU halted.
        org 0
        di
        halt
