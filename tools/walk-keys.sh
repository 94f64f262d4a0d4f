#!/usr/bin/env bash
# Prints a kelvanor-headless key script that walks through every menu and all twelve
# demonstrations: each winding file (two of them left by the Fourier table, whose key is
# dropped), both colour modes, and keys that make every screen compute and draw again; it
# ends with the space bar in the main menu. Used by valgrind-walk.sh and measure-memory.sh.
set -euo pipefail

# One visit to every menu and every screen, leaving each with the space bar.
visits() {
    local winding="$1" leave="$2"
    printf '%s' "1{space}2{space}3{space}31{space}32{space}4{space}41{space}413{space}42{space}5{space}"
    printf '%s' "11+*/0{wait:300}{space}"
    printf '%s' "21+L{wait:2000}-L-{space}"
    printf '%s' "311+++-gn1rm23ikuKs{space}"
    printf '%s' "312+++--bB+{space}"
    printf '%s' "321++--5689sgn1kb{space}"
    printf '%s' "411+--kLs123{space}"
    printf '%s' "412++*/aAdDsS-{space}"
    printf '%s' "4131++{space}"
    printf '%s' "4132++{space}"
    printf '%s' "421++-5689sgnkb{space}"
    printf '%s' "422++-5689sgnkb{space}"
    printf '%s' "5${winding}+{wait:1500}{enter}-{wait:500}${leave}"
}

for file in 1 2 3 4 5 6; do
    leave="{space}"
    if [ "$file" = 3 ] || [ "$file" = 6 ]; then
        leave="b{enter}"
    fi
    visits "$file" "$leave"
    if [ "$file" = 3 ]; then
        printf '0' # the second half in black-and-white mode
    fi
done
printf '%s\n' "x{space}"
