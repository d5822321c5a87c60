#!/bin/sh
# A release is signed with Authenticode by cmake/windows/sign.sh: signed with a throwaway
# self-signed certificate (one whose key file has a password), the program and the installer
# verify against that certificate, and a byte changed after signing no longer verifies.
# Usage: signing_test.sh EXE SETUP
set -eu
exe=$1
setup=$2
sign=$(dirname "$0")/../../cmake/windows/sign.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
verify() { osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1; }

openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -nodes -subj "/CN=Zelquor test signing" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
printf 'throwaway password' >"$work/password"
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -passout file:"$work/password" \
  -out "$work/signing.p12"

for program in "$exe" "$setup"; do
  name=$(basename "$program")
  cp "$program" "$work/$name"
  if verify "$work/$name"; then fail "$name verifies before it is signed"; fi
  sh "$sign" "$work/signing.p12" "$work/password" "" "$work/$name" || fail "signing $name"
  verify "$work/$name" || { cat "$work/verify.log"; fail "$name does not verify once signed"; }
  grep -q "Zelquor test signing" "$work/verify.log" || fail "$name is not signed by the test certificate"
  ls "$work" | grep -q '\.signed$' && fail "signing left a file behind"
  # One byte of the program's code, after the signature was made.
  at=$(($(wc -c <"$work/$name") / 3))
  byte=$(od -An -tu1 -j$at -N1 "$work/$name" | tr -d ' ')
  # shellcheck disable=SC2059 # the format is the changed byte, in octal
  printf "\\$(printf %o $(((byte + 1) % 256)))" | dd of="$work/$name" bs=1 seek=$at conv=notrunc 2>/dev/null
  if verify "$work/$name"; then fail "$name still verifies after a byte changed"; fi
done
echo "the program and the installer sign and verify; a changed byte does not verify"
