#!/bin/bash
# layers.sh SOURCE_DIR
#
# Fails when a file includes a layer above its own. From the bottom up:
#   engine/                 the stream engine: knows nothing of any front end
#   cutlist/                cut lists and chapter files: knows nothing of streams
#   levels/                 levels of a source, decoded: on the engine
#   application/            the dialog's session, forms, segment list and job
#                           controller, with the ports a front end implements:
#                           on the engine and the cut lists only, and no
#                           toolkit or media framework
#   res/                    dialog templates and strings as data
#   platform/ (its folders) the services the dialog stands on, and their
#                           backends: POSIX, GStreamer, wxWidgets, scripted
#   preview/                the preview player
#   ui/ and app/            the dialog and the application object (with the
#                           levels of its strip)
#   cli/                    the command-line tool, on the engine and the
#                           libraries beside it (cut lists, levels)
# Each line of ALLOWED names a folder and the folders its files may include.
set -u
root=$1
declare -A ALLOWED=(
    [engine]="engine"
    [cutlist]="cutlist"
    [levels]="levels engine"
    [application]="application engine cutlist"
    [res]="res"
    [platform]="platform res"
    [preview]="preview platform res engine"
    [ui]="ui app application levels preview platform res engine"
    [app]="app ui application levels preview platform res engine"
    [cli]="cli engine cutlist levels"
)
status=0
for layer in "${!ALLOWED[@]}"; do
    [ -d "$root/$layer" ] || continue
    while IFS= read -r line; do
        file=${line%%:*}
        included=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:}")
        top=${included%%/*}
        # A bare name is a header beside the file itself.
        [ "$top" = "$included" ] && continue
        case " ${ALLOWED[$layer]} " in
        *" $top "*) ;;
        *)
            echo "layer violation: ${file#"$root"/} (in $layer/) includes $included"
            status=1
            ;;
        esac
    done < <(grep -rHE '^\s*#\s*include\s+"' "$root/$layer" --include='*.h' --include='*.cpp')
done
# Layers that stand on no toolkit and no media framework, not even through
# a system header.
for layer in engine application; do
    [ -d "$root/$layer" ] || continue
    while IFS= read -r line; do
        echo "toolkit in a layer without one: ${line#"$root"/}"
        status=1
    done < <(grep -rHnE '^\s*#\s*include\s*<(wx/|gtk/|gst/|glib)' "$root/$layer" --include='*.h' --include='*.cpp')
done
[ $status -eq 0 ] && echo "ok: every file includes only its own layer and those below"
exit $status
