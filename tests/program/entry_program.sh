#!/usr/bin/env bash
# The real binary starts and ends with status 0.
set -u
brelix=$1
"$brelix"
