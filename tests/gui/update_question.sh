#!/bin/bash
# The close-time update question, answered Yes on a desktop where no web
# browser can be started (no xdg-open on the PATH, no desktop session): the
# program's one message says so and gives the address. The toolkit's own
# error box must not come on top of it.
source "$GUI_DIR/common.bash"

mkdir -p "$(dirname "$SETTINGS")"
printf '[Setup]\nt_first_update=1000000000\n' >"$SETTINGS"
# The program runs with a PATH that holds no browser launcher.
mkdir -p "$WORK/bin"
program=$EXE
EXE=env start_program PATH="$WORK/bin" "$program"

close_box "$WID"
question=$(find_window '^Update the program$' 15) ||
    fail "the update question did not appear"
press "$question" Return  # Yes has the focus
message=$(find_window '^unknown errors$' 15) ||
    fail "no message said that the browser did not start"
sleep 1
# No other box beside the message: the program's visible windows are the
# message and the main dialog, which is still up while it closes (and
# unnamed helper windows of the toolkit).
others=()
for w in $(xdotool search --onlyvisible --pid "$PID" --name ''); do
    name=$(xdotool getwindowname "$w")
    case $name in "" | Quorvane | "unknown errors") ;; *) others+=("\"$name\"") ;; esac
done
[ ${#others[@]} -eq 0 ] || fail "other windows beside the message: ${others[*]}"
park_mouse
shot "$message" "$BUILD/gui-update-question.png"
press "$message" Return
window_gone '^unknown errors$' || fail "the message did not close"
status=0
wait_program || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
grep -q "^t_first_update=" "$SETTINGS" || fail "the time of the question was not recorded"
! grep -q "^t_first_update=1000000000$" "$SETTINGS" || fail "the time of the question was not updated"
echo "update_question: one message when no browser starts; see $BUILD/gui-update-question.png"
