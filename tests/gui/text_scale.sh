#!/bin/bash
# The main window at a text scale of 1.5 (GDK_DPI_SCALE, as a desktop's
# "large text" setting makes it), with a source open: the window is larger
# than at 1.0 and, in every mode, at its smallest size and maximised, every
# control lies inside it at the size GTK draws it unclipped, and none
# overlaps another (layout-check).
source "$GUI_DIR/common.bash"

# opened: waits for the source's name to show.
opened() {
    for _ in $(seq 50); do
        park_mouse
        import -window "$WID" "$WORK/dialog.png"
        blank_widget "$WORK/dialog.png" source-name || return 0
        sleep 0.2
    done
    fail "the source did not open"
}

start_program "$MEDIA/tone48.ac3"
opened
read -r plain_w plain_h <<<"$(dialog_size)"
close_program

export GDK_DPI_SCALE=1.5
start_program "$MEDIA/tone48.ac3"
opened
read -r scaled_w scaled_h <<<"$(dialog_size)"
((scaled_w > plain_w * 5 / 4 && scaled_h > plain_h * 5 / 4)) ||
    fail "at a text scale of 1.5 the window is $scaled_w x $scaled_h, against $plain_w x $plain_h at 1.0"

screen_w=$(xdotool getdisplaygeometry | cut -d' ' -f1) screen_h=$(xdotool getdisplaygeometry | cut -d' ' -f2)
for mode in frame size time delay; do
    click "mode-by-$mode"
    park_mouse
    shot "$WID" "$WORK/smallest-$mode.png"
    check_layout "By $mode at the smallest size"
done
click mode-by-frame
resize_dialog "$screen_w" "$screen_h"
for mode in frame size time delay; do
    click "mode-by-$mode"
    check_layout "By $mode maximised"
done

# For a person to look at: the four modes at the smallest size.
convert "$WORK"/smallest-{frame,size,time,delay}.png -bordercolor white -border 4 +append \
    "$BUILD/gui-text-scale.png"
close_program
echo "text_scale: nothing overlaps or is clipped at 1.5; see $BUILD/gui-text-scale.png"
