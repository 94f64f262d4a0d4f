# Sourced by the measuring scripts: a private Xvfb on a display it picks itself, with a window
# manager (openbox) when installed, all ended on exit together with the measured program.
# private_x_start SCREEN (WIDTHxHEIGHT): starts them and exports DISPLAY; sets private_x_wm to
# "openbox" or "none". A script puts its program's pid in private_x_program to have it ended.
private_x_work="$(mktemp -d)"
private_x_server=""
private_x_manager=""
private_x_program=""
private_x_wm=none
private_x_cleanup() {
    [ -n "$private_x_program" ] && kill "$private_x_program" 2>/dev/null || true
    [ -n "$private_x_manager" ] && kill "$private_x_manager" 2>/dev/null || true
    [ -n "$private_x_server" ] && kill "$private_x_server" 2>/dev/null || true
    rm -rf "$private_x_work"
}
trap private_x_cleanup EXIT INT TERM

private_x_start() {
    command -v Xvfb >/dev/null || { echo "$0: Xvfb is not installed" >&2; exit 2; }
    # Xvfb chooses a free display and writes its number to fd 3 once it accepts clients.
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$private_x_work/display" \
        2>"$private_x_work/xvfb.log" &
    private_x_server=$!
    local tries=0
    while [ ! -s "$private_x_work/display" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 100 ] || { echo "$0: Xvfb did not start" >&2; exit 2; }
        sleep 0.1
    done
    DISPLAY=":$(head -n 1 "$private_x_work/display")"
    export DISPLAY
    if command -v openbox >/dev/null; then
        openbox >/dev/null 2>&1 &
        private_x_manager=$!
        private_x_wm=openbox
        sleep 0.5
    fi
}
