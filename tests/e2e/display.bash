# A display of the script's own: Xvfb picks a free display number itself and
# writes it once it is ready, so end-to-end scripts run side by side never
# share a display (and never find each other's windows). Sets `display` and
# `xvfb_pid`; needs `work`, a temporary folder.
#
# -noreset: by default the server resets whenever its last client leaves (a
# game that ended, one `xdotool` call of a polling loop), and a reset drops
# every client still waiting for its connection to be accepted. A game
# started at that moment then finds no display, so a script that starts the
# game several times failed now and then on a later start.
own_display() {
    local number="$work/display.number"
    : >"$number"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$number" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$number" ] && break
        sleep 0.1
    done
    [ -s "$number" ] || { echo "FAIL Xvfb did not start"; exit 1; }
    display=":$(head -n 1 "$number")"
}
