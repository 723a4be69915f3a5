#!/bin/sh
# with_reader_lock.sh FILE COMMAND...: runs COMMAND while this shell holds a shared lock on
# FILE (flock -s) through a read-only open, as anyone who may read the file can.
file=$1
shift
exec 9<"$file" || exit 99
flock -s 9 || exit 99
# The command does not get the descriptor: the lock is this shell's, not its.
"$@" 9<&-
