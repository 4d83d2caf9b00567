#!/usr/bin/env bash
# Writes data/media/notice-wide.mp4 (640x360) and notice-tall.mp4 (360x640), four-second H.264
# clips of a moving brand gradient under the product's name, and notice-banner.png, the picture of
# the notices' text. The files are kept in the repository; this script only remakes them (it needs
# ffmpeg with libx264).
# Usage: make_notice_videos.sh [OUTPUT-DIRECTORY]
set -euo pipefail
out="${1:-$(cd "$(dirname "$0")/.." && pwd)/data/media}"
bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
regular=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

clip() { # name width height title-size
  local name=$1 width=$2 height=$3 size=$4
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "gradients=s=${width}x${height}:r=25:d=4:c0=0x0f1a33:c1=0x27478a:c2=0xd6a21e:n=3:speed=0.01:type=linear" \
    -vf "drawbox=x='mod(t*200,iw+160)-160':y=ih*0.72:w=140:h=6:color=0xffd36b@0.9:t=fill,\
drawtext=fontfile=$bold:text='CORVA VPN':fontcolor=white:fontsize=$size:x=(w-text_w)/2:y=h/2-text_h,\
drawtext=fontfile=$regular:text='Fast. Private.':fontcolor=white@0.9:fontsize=$((size * 2 / 5)):x=(w-text_w)/2:y=h/2+12" \
    -an -c:v libx264 -profile:v main -pix_fmt yuv420p -crf 30 -preset slow -movflags +faststart \
    -map_metadata -1 -fflags +bitexact "$out/$name.mp4"
}

clip notice-wide 640 360 56
clip notice-tall 360 640 44

# The picture the notices' HTML shows.
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "gradients=s=600x200:c0=0x27478a:c1=0x0f1a33:c2=0xd6a21e:n=3:type=linear:seed=7" \
  -vf "drawtext=fontfile=$bold:text='Tokyo  ·  Osaka  ·  Seoul':fontcolor=white:fontsize=34:x=(w-text_w)/2:y=(h-text_h)/2" \
  -frames:v 1 -map_metadata -1 -fflags +bitexact "$out/notice-banner.png"
