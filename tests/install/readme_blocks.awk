# Writes every block of the README marked <!-- file: NAME --> to folder/NAME:
#   awk -v folder=DIR -f readme_blocks.awk README.md
/^<!-- file: .* -->$/ { name = $3; next }
name != "" && /^```/ { if (inside) { inside = 0; name = "" } else { inside = 1 } next }
inside { print > (folder "/" name) }
