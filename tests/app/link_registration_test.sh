#!/usr/bin/env bash
# --register-links makes the game the user's dbn:// handler in a private XDG folder: the desktop
# entry runs this very executable on the link, and the user's other default handlers are kept.
set -euo pipefail
GAME="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK/home" XDG_DATA_HOME="$WORK/data" XDG_CONFIG_HOME="$WORK/config"
mkdir -p "$XDG_CONFIG_HOME"
cat >"$XDG_CONFIG_HOME/mimeapps.list" <<'LIST'
[Added Associations]
x-scheme-handler/dbn=other.desktop;

[Default Applications]
text/html=browser.desktop
x-scheme-handler/dbn=old-game.desktop
image/png=viewer.desktop
LIST

fail() { echo "$1"; cat "$XDG_CONFIG_HOME/mimeapps.list"; exit 1; }
for run in 1 2; do
  "$GAME" --register-links >/dev/null || fail "run $run failed"
done
ENTRY="$XDG_DATA_HOME/applications/dribblon-links.desktop"
[ -f "$ENTRY" ] || fail "no desktop entry"
grep -qx "MimeType=x-scheme-handler/dbn;" "$ENTRY" || fail "the entry does not claim the scheme"
grep -qx "Exec=\"$(readlink -f "$GAME")\" --link %u" "$ENTRY" || { cat "$ENTRY"; fail "the entry does not run this game"; }
LIST="$XDG_CONFIG_HOME/mimeapps.list"
[ "$(grep -c '^x-scheme-handler/dbn=dribblon-links.desktop$' "$LIST")" = 1 ] || fail "not the one default"
grep -q '^x-scheme-handler/dbn=old-game.desktop' "$LIST" && fail "the old default is still there"
for kept in 'text/html=browser.desktop' 'image/png=viewer.desktop' 'x-scheme-handler/dbn=other.desktop;'; do
  grep -qxF "$kept" "$LIST" || fail "lost: $kept"
done

# A user without any list gets one with only our default.
rm "$LIST"
"$GAME" --register-links >/dev/null
[ "$(cat "$LIST")" = "$(printf '[Default Applications]\nx-scheme-handler/dbn=dribblon-links.desktop')" ] || fail "a new list is wrong"
# A list kept elsewhere and linked in stays linked, and the real file gets the default.
mkdir -p "$WORK/dotfiles"
mv "$LIST" "$WORK/dotfiles/mimeapps.list"
ln -s "$WORK/dotfiles/mimeapps.list" "$LIST"
"$GAME" --register-links >/dev/null
[ -L "$LIST" ] || fail "the link to the list was replaced by a file"
grep -qx 'x-scheme-handler/dbn=dribblon-links.desktop' "$WORK/dotfiles/mimeapps.list" || fail "the linked list lacks the default"

# A path with a space, a $ and a % is quoted and escaped the way desktop entries need.
ODD="$WORK/my \$game 100%"
mkdir -p "$ODD"
cp "$GAME" "$ODD/dribblon"
"$ODD/dribblon" --register-links >/dev/null
grep -qxF "Exec=\"$WORK/my \\\\\$game 100%%/dribblon\" --link %u" "$ENTRY" || { cat "$ENTRY"; fail "the odd path is not quoted"; }
echo "dbn:// links registered"
