#!/usr/bin/env bash
# Fresh-machine check: makes a clean Debian 12 (bookworm, minbase) root with debootstrap, puts a
# clean clone of this repository's committed main into it and runs the README's set-up commands
# there through chroot: `tools/setup.sh test`, then `tools/setup.sh run` with the window on a
# private Xvfb (ended with the space bar in the main menu, which must give exit code 0), then
# the headless runner in its place with keys "51" (the winding screen), and last
# `cmake --install` and the installed runner started from /tmp. Last, the Debian package made
# there (tools/make-deb.sh) is installed with apt-get into a second clean root (a copy of the
# first as debootstrap left it), run from /tmp and removed again. Needs root and Debian's
# package mirror, which it takes from this machine's own apt sources (the first source of suite
# bookworm in /etc/apt/sources.list or /etc/apt/sources.list.d/*.list or *.sources). Mounts /proc, /sys and /dev (with /dev/pts, /dev/shm) into the roots and
# unmounts them on exit; the roots are deleted unless KV_FRESH_KEEP=1.
# Environment: KV_FRESH_SOURCE (repository to clone, default this one), KV_FRESH_BASE (folder
# for the roots, default a new /var/tmp/kv-fresh.*), KV_FRESH_MIRROR (default the mirror of the
# machine's apt sources), KV_FRESH_CACHE (package
# cache folder for debootstrap), KV_FRESH_KEEP=1, KV_FRESH_SKIP_TEST=1 (skip setup.sh test).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
source_repo="${KV_FRESH_SOURCE:-$here}"
keep="${KV_FRESH_KEEP:-0}"

log() { printf '[fresh-machine] %s %s\n' "$(date +%H:%M:%S)" "$*"; }
fail() {
    log "FAIL: $*"
    exit 1
}

# The address of the first "deb" source of suite bookworm in this machine's apt sources: the
# one-line form of sources.list and sources.list.d/*.list ("deb [options] URI suite
# components"), then the deb822 form of sources.list.d/*.sources (paragraphs with Types, URIs,
# Suites and perhaps "Enabled: no").
apt_mirror() {
    local file found=""
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        found="$(awk '
            { sub(/#.*/, "") }
            $1 == "deb" {
                i = 2
                if ($i ~ /^\[/) { while (i < NF && $i !~ /\]$/) i++; i++ }
                if ($(i + 1) == "bookworm") { print $i; exit }
            }' "$file")"
        [ -z "$found" ] || break
    done
    if [ -z "$found" ]; then
        for file in /etc/apt/sources.list.d/*.sources; do
            [ -f "$file" ] || continue
            found="$(awk '
                BEGIN { RS = ""; FS = "\n" }
                {
                    types = ""; uris = ""; suites = ""; enabled = "yes"
                    for (l = 1; l <= NF; l++) {
                        line = $l
                        if (line ~ /^[ \t]*#/) continue
                        key = tolower(line); sub(/:.*/, "", key)
                        value = line; sub(/^[^:]*:[ \t]*/, "", value)
                        if (key == "types") types = value
                        else if (key == "uris") uris = value
                        else if (key == "suites") suites = value
                        else if (key == "enabled") enabled = tolower(value)
                    }
                    if (enabled != "no" && (" " types " ") ~ / deb / &&
                        (" " suites " ") ~ / bookworm /) {
                        split(uris, address, /[ \t]+/); print address[1]; exit
                    }
                }' "$file")"
            [ -z "$found" ] || break
        done
    fi
    printf '%s\n' "$found"
}
mirror="${KV_FRESH_MIRROR:-$(apt_mirror)}"
[ -n "$mirror" ] ||
    fail "no bookworm source in /etc/apt/sources.list{,.d}: name a mirror in KV_FRESH_MIRROR"

[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, mount, chroot)"
if ! command -v debootstrap >/dev/null; then
    log "installing debootstrap"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
fi
git -C "$source_repo" rev-parse --verify -q HEAD >/dev/null ||
    fail "$source_repo has no commit to clone"

base="${KV_FRESH_BASE:-$(mktemp -d /var/tmp/kv-fresh.XXXXXX)}"
mkdir -p "$base"
base="$(cd "$base" && pwd)"
[ "$base" != / ] || fail "refusing to use / as the base folder"
root="$base/root"
pkgroot="$base/pkgroot"

mounted=()
cleanup() {
    local status=$?
    local i pid
    # Processes still running inside the roots (an X server, the program) end first.
    for pid in /proc/[0-9]*; do
        case "$(readlink "$pid/root" 2>/dev/null)" in
        "$base"/*) kill "${pid#/proc/}" 2>/dev/null || true ;;
        esac
    done
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount -R "${mounted[i]}" 2>/dev/null || umount -R -l "${mounted[i]}" || true
    done
    if [ "$keep" = 1 ]; then
        log "roots kept in $base"
    elif findmnt -rn -o TARGET | grep -q "^$base/"; then
        log "mounts remain under $base: not deleted"
    else
        rm -rf --one-file-system "$base"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

bind() { # bind SOURCE TARGET-IN-ROOT ROOT
    mkdir -p "$3$2"
    mount --rbind "$1" "$3$2"
    mount --make-rslave "$3$2"
    mounted+=("$3$2")
}
mount_system() { # mount_system ROOT
    cp /etc/resolv.conf "$1/etc/resolv.conf"
    mkdir -p "$1/proc"
    mount -t proc proc "$1/proc"
    mounted+=("$1/proc")
    bind /sys /sys "$1"
    bind /dev /dev "$1"
}

if [ ! -x "$root/usr/bin/apt-get" ]; then
    log "debootstrap bookworm (minbase) into $root from $mirror"
    cache_args=()
    if [ -n "${KV_FRESH_CACHE:-}" ]; then
        mkdir -p "$KV_FRESH_CACHE"
        cache_args=(--cache-dir="$(cd "$KV_FRESH_CACHE" && pwd)")
    fi
    debootstrap --variant=minbase "${cache_args[@]}" bookworm "$root" "$mirror" \
        >"$base/debootstrap.log" 2>&1 || {
        tail -20 "$base/debootstrap.log"
        fail "debootstrap failed"
    }
fi
log "keeping a copy of the clean root for the package check"
rm -rf "$pkgroot"
cp -a "$root" "$pkgroot"

log "cloning $source_repo ($(git -C "$source_repo" log -1 --format='%h %s'))"
rm -rf "$root/root/kelvanor"
git clone -q "$source_repo" "$root/root/kelvanor"
mount_system "$root"

in_root() { # in_root ROOT SCRIPT: runs a bash script inside ROOT as a fresh root login would
    chroot "$1" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        /bin/bash -euo pipefail -c "$2"
}

results=()
if [ "${KV_FRESH_SKIP_TEST:-0}" != 1 ]; then
    log "tools/setup.sh test"
    start=$SECONDS
    if in_root "$root" 'cd /root/kelvanor && tools/setup.sh test'; then
        results+=("tools/setup.sh test: passed ($((SECONDS - start)) s)")
    else
        fail "tools/setup.sh test failed"
    fi
fi

log "tools/setup.sh run, the window on a private Xvfb, left with the space bar"
start=$SECONDS
in_root "$root" '
    cd /root/kelvanor
    display=""
    Xvfb_start() {
        Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>/tmp/display 2>/tmp/xvfb.log &
        xvfb=$!
        for _ in $(seq 100); do
            display=$(cat /tmp/display 2>/dev/null || true)
            [ -n "$display" ] && break
            sleep 0.1
        done
        [ -n "$display" ] || { echo "Xvfb did not start"; cat /tmp/xvfb.log; exit 1; }
    }
    if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
        # The check itself needs an X server and xdotool (setup.sh installs them too).
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
            xvfb xdotool >/tmp/apt-x.log 2>&1 || { tail -20 /tmp/apt-x.log; exit 1; }
    fi
    Xvfb_start
    export DISPLAY=":$display"
    tools/setup.sh run >/tmp/run.log 2>&1 &
    program=$!
    trap "kill $xvfb $program 2>/dev/null || true" EXIT
    # setup.sh installs and builds first: up to 30 minutes until the window shows.
    window=""
    for _ in $(seq 1800); do
        kill -0 $program 2>/dev/null || break
        window=$(xdotool search --name "^Kelvanor$" 2>/dev/null | head -1 || true)
        [ -n "$window" ] && break
        sleep 1
    done
    [ -n "$window" ] || { echo "no Kelvanor window"; tail -30 /tmp/run.log; exit 1; }
    xdotool windowfocus --sync "$window"
    sleep 1
    xdotool key space
    code=0
    for _ in $(seq 100); do
        kill -0 $program 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 $program 2>/dev/null; then
        echo "the program did not end after the space bar"; kill $program; code=1
    else
        wait $program || code=$?
    fi
    kill $xvfb 2>/dev/null || true
    tail -5 /tmp/run.log
    [ $code -eq 0 ] || { echo "setup.sh run ended with exit code $code"; exit 1; }
' || fail "tools/setup.sh run failed"
results+=("tools/setup.sh run: window opened under Xvfb, space bar ended it with code 0 ($((SECONDS - start)) s)")

log "kelvanor-headless in data/ as the run command starts the program: keys 51 (winding screen)"
in_root "$root" '
    cd /root/kelvanor/data
    ../build/kelvanor-headless --log-text /tmp/winding.txt "51" || {
        echo "kelvanor-headless ended with code $?"; exit 1; }
    grep -q "Datensatz:" /tmp/winding.txt || { echo "no winding screen"; head /tmp/winding.txt; exit 1; }
' || fail "kelvanor-headless did not show the winding screen"
results+=("kelvanor-headless '51' in data/: winding screen shown")

log "cmake --install build, then the installed kelvanor-headless from /tmp: keys 51"
in_root "$root" '
    cmake --install /root/kelvanor/build >/tmp/install.log
    cd /tmp
    /usr/local/bin/kelvanor-headless --log-text /tmp/installed.txt "51" || {
        echo "installed kelvanor-headless ended with code $?"; exit 1; }
    grep -q "Datensatz:" /tmp/installed.txt || { echo "no winding screen"; exit 1; }
    ls /usr/local/share/applications/kelvanor.desktop /usr/local/share/icons/hicolor/*/apps/kelvanor.png
' || fail "the installed program did not find its winding files from /tmp"
results+=("cmake --install, installed kelvanor-headless '51' from /tmp: winding screen shown")

log "tools/make-deb.sh, then apt-get install of the package into a second clean root"
in_root "$root" 'cd /root/kelvanor && tools/make-deb.sh >/tmp/make-deb.log 2>&1 || {
    tail -20 /tmp/make-deb.log; exit 1; }' || fail "tools/make-deb.sh failed"
deb="$(ls "$root"/root/kelvanor/build-deb/kelvanor_*.deb)"
cp "$deb" "$pkgroot/tmp/"
mount_system "$pkgroot"
in_root "$pkgroot" '
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        /tmp/kelvanor_*.deb >/tmp/apt.log 2>&1 || { tail -20 /tmp/apt.log; exit 1; }
    dpkg -s kelvanor | grep -E "^(Status|Version|Depends):"
    mkdir -p /tmp/empty && cd /tmp/empty
    kelvanor-headless --log-text /tmp/packaged.txt "51" || {
        echo "packaged kelvanor-headless ended with code $?"; exit 1; }
    grep -q "Datensatz:" /tmp/packaged.txt || { echo "no winding screen"; exit 1; }
    ls /usr/share/applications/kelvanor.desktop /usr/share/icons/hicolor/256x256/apps/kelvanor.png
    dpkg -r kelvanor >/dev/null
    [ ! -e /usr/bin/kelvanor ] || { echo "dpkg -r left /usr/bin/kelvanor"; exit 1; }
' || fail "the Debian package did not install and run in a clean root"
results+=("$(basename "$deb"): apt-get install into a clean root, kelvanor-headless '51' from /tmp shows the winding screen, dpkg -r removes it")

log "PASS"
for line in "${results[@]}"; do
    log "  $line"
done
