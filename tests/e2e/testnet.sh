#!/usr/bin/env bash
# A throwaway OpenVPN test network in two network namespaces, addresses in 198.18.0.0/15.
#
#   testnet.sh up DIR        set up a network named after DIR; details in DIR/testnet.env
#   testnet.sh down DIR      stop its processes, delete its namespaces and DIR's generated files
#   testnet.sh exec DIR CMD  run CMD in the client namespace with DIR/testnet.env exported
#   testnet.sh run CMD...    up, exec CMD, down (also on failure or interruption); exits with
#                            CMD's status. Not root, or no `ip netns`: runs CMD with
#                            CORVA_TESTNET_SKIP set to the reason instead.
#
# Server namespace: veth 198.18.0.1/24, OpenVPN on UDP 1194 (tunnel 198.18.1.0/27, server
# 198.18.1.1) and TCP 1194 (tunnel 198.18.1.32/27, server 198.18.1.33); nothing answers UDP 1195.
# Client namespace: veth 198.18.0.2/24 and a private loopback (127.0.0.1:15768 is free there).
# DNS (with CORVA_DNS_RESPONDER set): see the DNS block below.
# The namespaces hold every address, so runs in parallel do not meet; the host keeps none.
set -euo pipefail

SERVER_ADDR=198.18.0.1
CLIENT_ADDR=198.18.0.2
PORT=1194
SILENT_PORT=1195
UDP_GATEWAY=198.18.1.1
TCP_GATEWAY=198.18.1.33

die() { echo "testnet: $*" >&2; exit 1; }

names() {
  local dir="$1" id
  id=$(basename "$dir" | tr -c 'A-Za-z0-9\n' '-' | tail -c 24)
  SRV_NS="corva-${id}-srv"
  CLI_NS="corva-${id}-cli"
}

range_in_use() {
  ip -4 addr show | grep -Eq 'inet 198\.1[89]\.' && return 0
  ip -4 route show table all | grep -Eq '(^| )198\.1[89]\.' && return 0
  return 1
}

make_pki() {
  local d="$1"
  local ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
  openssl req -x509 "${ec[@]}" -keyout "$d/ca.key" -out "$d/ca.crt" -days 2 -subj "/CN=corva-test-ca" 2>/dev/null
  openssl req "${ec[@]}" -keyout "$d/server.key" -out "$d/server.csr" -subj "/CN=corva-test-server" 2>/dev/null
  printf 'basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n' > "$d/server.ext"
  openssl x509 -req -in "$d/server.csr" -CA "$d/ca.crt" -CAkey "$d/ca.key" -CAcreateserial \
    -out "$d/server.crt" -days 2 -extfile "$d/server.ext" 2>/dev/null
  openvpn --genkey secret "$d/ta.key" >/dev/null
}

write_server_config() {
  local d="$1" proto="$2" subnet="$3"
  cat > "$d/server-$proto.conf" <<CONF
mode server
tls-server
proto $proto
local $SERVER_ADDR
port $PORT
dev tun
topology subnet
server $subnet 255.255.255.224
ca $d/ca.crt
cert $d/server.crt
key $d/server.key
dh none
tls-auth $d/ta.key 0
# Like the catalogue's servers, also the CBC cipher that older profiles name.
data-ciphers AES-256-GCM:AES-128-GCM:AES-256-CBC
verify-client-cert none
username-as-common-name
duplicate-cn
script-security 2
auth-user-pass-verify $d/check-user.sh via-file
tmp-dir $d
keepalive 2 10
disable-dco
verb 3
writepid $d/server-$proto.pid
log $d/server-$proto.log
CONF
}

# A catalogue-style client profile: inline CA and tls-auth key, credentials asked at run time.
write_client_profile() {
  local d="$1" file="$2" proto="$3" port="$4" extra="${5:-}"
  {
    echo "client"
    echo "dev tun"
    echo "proto $proto"
    echo "remote $SERVER_ADDR $port"
    echo "resolv-retry infinite"
    echo "nobind"
    echo "persist-key"
    echo "persist-tun"
    echo "remote-cert-tls server"
    echo "cipher AES-256-CBC"
    echo "verb 3"
    [ -n "$extra" ] && echo "$extra"
    echo "<ca>"; cat "$d/ca.crt"; echo "</ca>"
    echo "key-direction 1"
    echo "<tls-auth>"; cat "$d/ta.key"; echo "</tls-auth>"
  } > "$d/$file"
}

up() {
  local d
  d=$(realpath -m "$1")
  names "$d"
  [ "$(id -u)" -eq 0 ] || die "must run as root"
  range_in_use && die "198.18.0.0/15 is already in use on this host; refusing to start"
  ip netns list | grep -q "^$SRV_NS\b" && die "namespace $SRV_NS exists already"
  mkdir -p "$d"
  chmod 755 "$d"

  ip netns add "$SRV_NS"
  ip netns add "$CLI_NS"
  ip link add veth0 netns "$SRV_NS" type veth peer name veth0 netns "$CLI_NS"
  ip -n "$SRV_NS" addr add "$SERVER_ADDR/24" dev veth0
  ip -n "$CLI_NS" addr add "$CLIENT_ADDR/24" dev veth0
  for ns in "$SRV_NS" "$CLI_NS"; do
    ip -n "$ns" link set lo up
    ip -n "$ns" link set veth0 up
  done
  # The client namespace's own default route leads to the server namespace, so that programs in
  # it see a network; the machine's routes are not touched.
  ip -n "$CLI_NS" route add default via "$SERVER_ADDR"

  make_pki "$d"
  local user="alice" password
  # Quotes and backslashes travel through the management quoting.
  password="pa\"ss\\word-$(openssl rand -hex 4)"
  printf '%s\n%s\n' "$user" "$password" > "$d/credentials"
  chmod 600 "$d/credentials"
  cat > "$d/check-user.sh" <<CHECK
#!/bin/sh
[ "\$(sed -n 1p "\$1")" = "\$(sed -n 1p "$d/credentials")" ] && [ "\$(sed -n 2p "\$1")" = "\$(sed -n 2p "$d/credentials")" ]
CHECK
  chmod 700 "$d/check-user.sh"

  write_server_config "$d" udp 198.18.1.0
  write_server_config "$d" tcp-server 198.18.1.32
  # Children of this shell, not daemons: `run` reaps them in `down` (some hosts' init does not).
  for proto in udp tcp-server; do
    ip netns exec "$SRV_NS" openvpn --config "$d/server-$proto.conf" </dev/null >/dev/null 2>&1 &
  done

  write_client_profile "$d" client-udp.ovpn udp "$PORT"
  write_client_profile "$d" client-tcp.ovpn tcp-client "$PORT"
  write_client_profile "$d" client-silent.ovpn udp "$SILENT_PORT"
  write_client_profile "$d" client-chacha.ovpn udp "$PORT" "data-ciphers CHACHA20-POLY1305"

  # Ready when both servers have initialised.
  local deadline=$((SECONDS + 10))
  until grep -q "Initialization Sequence Completed" "$d/server-udp.log" 2>/dev/null &&
        grep -q "Initialization Sequence Completed" "$d/server-tcp-server.log" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || die "the servers did not come up: $(tail -3 "$d"/server-*.log 2>&1)"
    sleep 0.05
  done

  cat > "$d/testnet.env" <<ENV
CORVA_TESTNET_DIR=$d
CORVA_TESTNET_SERVER_NS=$SRV_NS
CORVA_TESTNET_CLIENT_NS=$CLI_NS
CORVA_TESTNET_SERVER=$SERVER_ADDR
CORVA_TESTNET_UDP_GATEWAY=$UDP_GATEWAY
CORVA_TESTNET_TCP_GATEWAY=$TCP_GATEWAY
CORVA_TESTNET_PROFILE_UDP=$d/client-udp.ovpn
CORVA_TESTNET_PROFILE_TCP=$d/client-tcp.ovpn
CORVA_TESTNET_PROFILE_SILENT=$d/client-silent.ovpn
CORVA_TESTNET_PROFILE_CHACHA=$d/client-chacha.ovpn
CORVA_TESTNET_CREDENTIALS=$d/credentials
ENV
  up_state_servers "$d"
  up_dns "$d"
}

# ---- Servers for the tunnel-state tests --------------------------------------------------------
# A restartable server (UDP 1198, tunnel 198.18.1.96/27, gateway 198.18.1.97) with a management
# interface on the server namespace's 127.0.0.1:7505; a quiet server (UDP 1197, tunnel
# 198.18.1.64/27, gateway 198.18.1.65) without keepalive pings; a client profile that trusts
# another CA. DIR/tunnelctl.sh steers them from the client namespace:
#   tunnelctl.sh restart-client   the restartable server restarts the client's connection
#   tunnelctl.sh restart-server   the restartable server stops and starts again, forgetting clients
#   tunnelctl.sh block | unblock  the server namespace drops or sends again what goes to the client
RESTART_PORT=1198
RESTART_GATEWAY=198.18.1.97
QUIET_PORT=1197
QUIET_GATEWAY=198.18.1.65
SERVER_MGMT_PORT=7505

derive_server_config() {
  local d="$1" name="$2" port="$3" subnet="$4"
  sed -e "s/^port .*/port $port/" -e "s/^server .*/server $subnet 255.255.255.224/" \
      -e "s#server-udp\.#server-$name.#g" "$d/server-udp.conf" > "$d/server-$name.conf"
}

up_state_servers() {
  local d="$1"
  derive_server_config "$d" restartable "$RESTART_PORT" 198.18.1.96
  echo "management 127.0.0.1 $SERVER_MGMT_PORT" >> "$d/server-restartable.conf"
  derive_server_config "$d" quiet "$QUIET_PORT" 198.18.1.64
  sed -i '/^keepalive/d' "$d/server-quiet.conf"
  for name in restartable quiet; do
    ip netns exec "$SRV_NS" openvpn --config "$d/server-$name.conf" </dev/null >/dev/null 2>&1 &
  done

  write_client_profile "$d" client-restartable.ovpn udp "$RESTART_PORT"
  write_client_profile "$d" client-quiet.ovpn udp "$QUIET_PORT"
  mkdir -p "$d/foreign"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$d/foreign/ca.key" \
    -out "$d/foreign/ca.crt" -days 2 -subj "/CN=corva-foreign-ca" 2>/dev/null
  sed -e '/^<ca>$/,/^<\/ca>$/d' "$d/client-udp.ovpn" > "$d/client-foreign.ovpn"
  { echo "<ca>"; cat "$d/foreign/ca.crt"; echo "</ca>"; } >> "$d/client-foreign.ovpn"

  cat > "$d/tunnelctl.sh" <<CTL
#!/usr/bin/env bash
set -euo pipefail
srv() { ip netns exec "$SRV_NS" "\$@"; }
# Over the server's management interface: its PID belongs to another PID namespace.
manage() { srv bash -c "exec 3<>/dev/tcp/127.0.0.1/$SERVER_MGMT_PORT; echo '\$1' >&3; sleep 0.3; echo quit >&3 2>/dev/null || true"; }
case "\${1:-}" in
  restart-client) manage "kill alice" ;;
  restart-server)
    # SIGHUP: the server closes everything and starts again in the same process, forgetting its
    # clients, as a server that was stopped and started again.
    manage "signal SIGHUP"
    for _ in \$(seq 200); do
      [ "\$(grep -c "Initialization Sequence Completed" "$d/server-restartable.log")" -ge 2 ] && exit 0
      sleep 0.05
    done
    exit 1 ;;
  block) srv ip route add blackhole $CLIENT_ADDR/32 ;;
  unblock) srv ip route del blackhole $CLIENT_ADDR/32 2>/dev/null || true ;;
  *) echo "usage: tunnelctl.sh restart-client|restart-server|block|unblock" >&2; exit 2 ;;
esac
CTL
  chmod 700 "$d/tunnelctl.sh"

  local deadline=$((SECONDS + 10))
  until grep -q "Initialization Sequence Completed" "$d/server-restartable.log" 2>/dev/null &&
        grep -q "Initialization Sequence Completed" "$d/server-quiet.log" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || die "the state-test servers did not come up"
    sleep 0.05
  done

  cat >> "$d/testnet.env" <<ENV
CORVA_TESTNET_PROFILE_RESTARTABLE=$d/client-restartable.ovpn
CORVA_TESTNET_RESTARTABLE_GATEWAY=$RESTART_GATEWAY
CORVA_TESTNET_PROFILE_QUIET=$d/client-quiet.ovpn
CORVA_TESTNET_QUIET_GATEWAY=$QUIET_GATEWAY
CORVA_TESTNET_PROFILE_FOREIGN_CA=$d/client-foreign.ovpn
CORVA_TESTNET_CTL=$d/tunnelctl.sh
ENV
}

down_state_servers() {
  local d="$1"
  rm -rf "$d/foreign" "$d/tunnelctl.sh"
}
# ------------------------------------------------------------------------------------------------

# ---- DNS --------------------------------------------------------------------------------------
# With CORVA_DNS_RESPONDER (tests/e2e/dns_responder): the client namespace's own resolver file
# (/etc/netns/NAME/resolv.conf, which `ip netns exec` mounts over /etc/resolv.conf) names a "local"
# resolver outside the tunnel, 198.18.0.1:53 in the server namespace. A server (UDP 1199, tunnel
# 198.18.1.128/27) pushes its tunnel resolver 198.18.1.129:53 and the domain corva.test; another
# (UDP 1200, tunnel 198.18.1.160/27) pushes a DNS option that is no address and 198.18.1.161.
# Both resolvers answer names under corva.test with their own address and log every name they
# are asked (DIR/dns-local.log; both tunnel resolvers DIR/dns-tunnel.log).
DNS_PORT=1199
DNS_GATEWAY=198.18.1.129
BAD_DNS_PORT=1200
BAD_DNS_GATEWAY=198.18.1.161

up_dns() {
  local d="$1"
  [ -n "${CORVA_DNS_RESPONDER:-}" ] || return 0
  mkdir -p "/etc/netns/$CLI_NS"
  printf '# the test network client namespace resolver\nnameserver %s\noptions timeout:1 attempts:2\n' \
    "$SERVER_ADDR" > "/etc/netns/$CLI_NS/resolv.conf"
  derive_server_config "$d" dns "$DNS_PORT" 198.18.1.128
  printf 'push "dhcp-option DNS %s"\npush "dhcp-option DOMAIN corva.test"\n' "$DNS_GATEWAY" >> "$d/server-dns.conf"
  derive_server_config "$d" baddns "$BAD_DNS_PORT" 198.18.1.160
  printf 'push "dhcp-option DNS resolver.invalid"\npush "dhcp-option DNS %s"\n' "$BAD_DNS_GATEWAY" \
    >> "$d/server-baddns.conf"
  for name in dns baddns; do
    ip netns exec "$SRV_NS" openvpn --config "$d/server-$name.conf" </dev/null >/dev/null 2>&1 &
  done
  write_client_profile "$d" client-dns.ovpn udp "$DNS_PORT"
  write_client_profile "$d" client-baddns.ovpn udp "$BAD_DNS_PORT"

  local deadline=$((SECONDS + 10))
  until grep -q "Initialization Sequence Completed" "$d/server-dns.log" 2>/dev/null &&
        grep -q "Initialization Sequence Completed" "$d/server-baddns.log" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || die "the DNS-test servers did not come up"
    sleep 0.05
  done
  : > "$d/dns-local.log"
  : > "$d/dns-tunnel.log"
  ip netns exec "$SRV_NS" "$CORVA_DNS_RESPONDER" "$SERVER_ADDR" "$SERVER_ADDR" "$d/dns-local.log" \
    </dev/null >"$d/dns-local.out" 2>&1 &
  ip netns exec "$SRV_NS" "$CORVA_DNS_RESPONDER" "$DNS_GATEWAY" "$DNS_GATEWAY" "$d/dns-tunnel.log" \
    </dev/null >"$d/dns-tunnel.out" 2>&1 &
  ip netns exec "$SRV_NS" "$CORVA_DNS_RESPONDER" "$BAD_DNS_GATEWAY" "$BAD_DNS_GATEWAY" "$d/dns-tunnel.log" \
    </dev/null >"$d/dns-tunnel2.out" 2>&1 &
  until grep -q listening "$d/dns-local.out" 2>/dev/null && grep -q listening "$d/dns-tunnel.out" 2>/dev/null &&
        grep -q listening "$d/dns-tunnel2.out" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || die "the DNS responders did not start: $(cat "$d"/dns-*.out 2>&1)"
    sleep 0.05
  done

  cat >> "$d/testnet.env" <<ENV
CORVA_TESTNET_PROFILE_DNS=$d/client-dns.ovpn
CORVA_TESTNET_DNS_GATEWAY=$DNS_GATEWAY
CORVA_TESTNET_PROFILE_BAD_DNS=$d/client-baddns.ovpn
CORVA_TESTNET_BAD_DNS_GATEWAY=$BAD_DNS_GATEWAY
CORVA_TESTNET_DNS_LOCAL_LOG=$d/dns-local.log
CORVA_TESTNET_DNS_TUNNEL_LOG=$d/dns-tunnel.log
ENV
}

down_dns() {
  local d="$1"
  rm -rf "/etc/netns/$CLI_NS"
  rm -f "$d"/dns-{local,tunnel}.{log,out} "$d"/dns-tunnel2.out
}
# ------------------------------------------------------------------------------------------------

kill_namespace_processes() {
  local ns="$1" pids
  ip netns list | grep -q "^$ns\b" || return 0
  for signal in TERM KILL; do
    pids=$(ip netns pids "$ns" 2>/dev/null || true)
    [ -n "$pids" ] || return 0
    kill -s "$signal" $pids 2>/dev/null || true
    for _ in $(seq 50); do
      [ -z "$(ip netns pids "$ns" 2>/dev/null || true)" ] && return 0
      sleep 0.05
    done
  done
}

down() {
  local d
  d=$(realpath -m "$1")
  names "$d"
  for ns in "$CLI_NS" "$SRV_NS"; do
    kill_namespace_processes "$ns"
    # Deleting a namespace removes its interfaces, addresses and routes with it.
    ip netns del "$ns" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  down_state_servers "$d"
  down_dns "$d"
  rm -f "$d"/{ca,server}.{key,crt} "$d"/server.{csr,ext} "$d"/ca.srl "$d"/ta.key "$d"/credentials \
        "$d"/check-user.sh "$d"/server-*.{conf,pid,log} "$d"/client-*.ovpn "$d"/testnet.env
}

exec_in() {
  local d
  d=$(realpath -m "$1"); shift
  names "$d"
  set -a; . "$d/testnet.env"; set +a
  # A private PID namespace reaps detached children (sudo) that this host's init leaves behind.
  exec ip netns exec "$CLI_NS" unshare --pid --fork --kill-child --mount-proc "$@"
}

run() {
  [ "${1:-}" = "--" ] && shift
  if [ "$(id -u)" -ne 0 ]; then
    CORVA_TESTNET_SKIP="not running as root" exec "$@"
  fi
  local probe="corva-probe-$$"
  if ! ip netns add "$probe" 2>/dev/null; then
    CORVA_TESTNET_SKIP="network namespaces are not possible here (ip netns add failed)" exec "$@"
  fi
  ip netns del "$probe"
  RUN_DIR=$(mktemp -d /tmp/corva-testnet-XXXXXX)
  trap 'down "$RUN_DIR"; rm -rf "$RUN_DIR"' EXIT
  trap 'exit 130' INT TERM
  local before
  before=$(host_state)
  up "$RUN_DIR"
  local status=0
  (exec_in "$RUN_DIR" "$@") || status=$?
  # Whatever the tunnel did stayed inside the client namespace.
  if [ "$(host_state)" != "$before" ]; then
    echo "testnet: the machine's /etc/resolv.conf or firewall ruleset changed during the run" >&2
    [ "$status" -ne 0 ] || status=1
  fi
  return "$status"
}

# The machine's own DNS and firewall, which no test may change.
host_state() {
  sha256sum /etc/resolv.conf 2>/dev/null || echo "no /etc/resolv.conf"
  if command -v nft >/dev/null; then nft list ruleset 2>&1 | sha256sum; fi
}

case "${1:-}" in
  up) up "${2:?directory}" ;;
  down) down "${2:?directory}" ;;
  exec) shift; d="${1:?directory}"; shift; exec_in "$d" "$@" ;;
  run) shift; run "$@" ;;
  *) sed -n '2,13p' "$0" >&2; exit 2 ;;
esac
