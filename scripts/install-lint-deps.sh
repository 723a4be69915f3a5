#!/usr/bin/env bash
# Installs the formatters and linters `make lint`, `make format` and `make tidy` run: the
# Depends of the lint test in debian/tests/control, so that list lives in one place.
set -euo pipefail
exec "$(dirname "$0")/install-deps.sh" lint
