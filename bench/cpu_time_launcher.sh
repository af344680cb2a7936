#!/usr/bin/env bash
# Compiler and linker launcher for bench/build_cpu.sh: runs the command and
# appends its user+sys CPU seconds, whether it compiled or linked, and what
# it wrote to the file named by ZENTRIVO_CPU_LOG.
out=?
args=("$@")
for ((i = 0; i < ${#args[@]}; ++i)); do
  [ "${args[i]}" = -o ] && out=${args[i + 1]}
done
kind=link
for arg in "$@"; do
  [ "$arg" = -c ] && kind=compile && break
done
times=$(mktemp)
/usr/bin/time -f '%U %S' -o "$times" "$@"
status=$?
read -r user sys <"$times" 2>/dev/null || true
rm -f "$times"
if [ -n "${ZENTRIVO_CPU_LOG:-}" ] && [ -n "${user:-}" ]; then
  printf '%s\t%s\t%s\n' "$(echo "$user + $sys" | bc)" "$kind" "$out" >>"$ZENTRIVO_CPU_LOG"
fi
exit "$status"
