#!/bin/sh
# Packs FILE... (in that order, as named) into ZIP with Info-ZIP, so that two
# packings of the same files are the same bytes: every entry carries the time
# SOURCE_DATE_EPOCH says (in UTC, zip's times having no zone) and no extra
# field (-X: none of the access and change times the build left on them).
#
#   pack_zip.sh ZIP SOURCE_DATE_EPOCH FILE...     (run where the names start)
set -eu
zip=$1
epoch=$2
shift 2
rm -f "$zip"
touch -d "@$epoch" "$@"
TZ=UTC zip -X -q "$zip" "$@"
