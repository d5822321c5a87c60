#!/bin/sh
# Signs Windows programs in place with Authenticode (SHA-256), with osslsigncode and the
# certificate and private key of a PKCS#12 file; with a time-stamp server's address the signature
# is time-stamped (RFC 3161), so that it stays valid after the certificate expires.
# Usage: sign.sh PKCS12 PASSWORD_FILE TIMESTAMP_URL FILE...  (an empty PASSWORD_FILE: no password;
# an empty TIMESTAMP_URL: no time stamp)
set -eu
pkcs12=$1
password_file=$2
timestamp_url=$3
shift 3
for file in "$@"; do
  set -- -pkcs12 "$pkcs12" -h sha256 -n Zelquor -i https://zelquor.example.org/
  [ -z "$password_file" ] || set -- "$@" -readpass "$password_file"
  [ -z "$timestamp_url" ] || set -- "$@" -ts "$timestamp_url"
  rm -f "$file.signed"
  osslsigncode sign "$@" -in "$file" -out "$file.signed" >"$file.sign.log" 2>&1 || {
    cat "$file.sign.log" >&2
    rm -f "$file.signed" "$file.sign.log"
    echo "could not sign $file" >&2
    exit 1
  }
  rm -f "$file.sign.log"
  mv "$file.signed" "$file"
done
