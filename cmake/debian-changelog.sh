#!/usr/bin/env bash
# Writes the Debian changelog of the current version from the project's git
# history: one entry, a bullet per commit subject, oldest first, dated with the
# last commit so the same history always gives the same file. changelog.gz
# (gzip -9n) is rewritten only when the text changed.
#   debian-changelog.sh GIT SOURCE_DIR PACKAGE VERSION MAINTAINER OUTPUT_DIR
set -euo pipefail
git=$1 source_dir=$2 package=$3 version=$4 maintainer=$5 out=$6

mkdir -p "$out"
text="$out/changelog.new"
{
  printf '%s (%s) unstable; urgency=medium\n\n' "$package" "$version"
  if [[ -n $git ]] && "$git" -C "$source_dir" rev-parse -q --verify HEAD >/dev/null 2>&1; then
    "$git" -C "$source_dir" log --no-merges --reverse --format=%s |
      while IFS= read -r subject; do
        fold -s -w 72 <<<"$subject" | sed -e 's/ *$//' -e '1s/^/  * /' -e '1!s/^/    /'
      done
    epoch=$("$git" -C "$source_dir" log -1 --format=%ct)
  else
    echo "debian-changelog: no git history in $source_dir; the changelog names only the version" >&2
    printf '  * Version %s.\n' "$version"
    epoch=${SOURCE_DATE_EPOCH:-$(date +%s)}
  fi
  printf '\n -- %s  %s\n' "$maintainer" "$(LC_ALL=C TZ=UTC date -R -d "@$epoch")"
} >"$text"

if cmp -s "$text" "$out/changelog" && [[ -f $out/changelog.gz ]]; then
  rm "$text"
else
  mv "$text" "$out/changelog"
  gzip -9n -c "$out/changelog" >"$out/changelog.gz"
fi
