// HudHandCircle: a hand over a circling arrow, over a picture shown round the clock up to Lerper.
texture DiffuseMap;
texture HandMap;
texture CircularArrowMap;
float Opacity = 1.0;
float HandOpacity = 1.0;
float ArrowOpacity = 1.0;
float ArrowSpeed = 1.0;
float Lerper = 1.0;
float Time : TIME;
sampler2D DiffuseSampler = sampler_state {
  Texture = <DiffuseMap>; MinFilter = Linear; MagFilter = Linear; MipFilter = None;
  AddressU = Clamp; AddressV = Clamp;
};
sampler2D HandSampler = sampler_state {
  Texture = <HandMap>; MinFilter = Linear; MagFilter = Linear; MipFilter = None;
  AddressU = Clamp; AddressV = Clamp;
};
sampler2D ArrowSampler = sampler_state {
  Texture = <CircularArrowMap>; MinFilter = Linear; MagFilter = Linear; MipFilter = None;
  AddressU = Clamp; AddressV = Clamp;
};
// A texture that is not set reads opaque black, so black texels count as empty.
float4 Layer(float4 c) { return float4(c.rgb, max(max(c.r, c.g), c.b) > 0.0 ? c.a : 0.0); }
float4 Over(float4 top, float4 under) {
  float a = top.a + under.a * (1.0 - top.a);
  float3 rgb = (top.rgb * top.a + under.rgb * under.a * (1.0 - top.a)) / max(a, 0.00001);
  return float4(rgb, a);
}
// The menu ring's band comes in clip space (identity transforms); bitmaps come pre-transformed.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
struct VSIn { float3 Pos : POSITION; float2 Uv : TEXCOORD0; };
float4 VS(VSIn i, out float2 oUv : TEXCOORD0) : POSITION {
  oUv = i.Uv;
  return mul(float4(i.Pos, 1), WorldViewProj);
}
float4 PS(float2 uv : TEXCOORD0) : COLOR0 {
  float2 d = uv - 0.5;
  float turn = frac(atan2(d.x, -d.y) / 6.2831855 + 1.0);
  float4 picture = Layer(tex2D(DiffuseSampler, uv));
  picture.a *= (Lerper >= 1.0 || turn <= Lerper) ? 1.0 : 0.0;
  float angle = Time * ArrowSpeed * 6.2831855;
  float s = sin(angle);
  float c = cos(angle);
  float2 r = float2(d.x * c + d.y * s, -d.x * s + d.y * c) + 0.5;
  float4 arrow = Layer(tex2D(ArrowSampler, r));
  arrow.a *= ArrowOpacity;
  float4 hand = Layer(tex2D(HandSampler, uv));
  hand.a *= HandOpacity;
  float4 o = Over(hand, Over(arrow, picture));
  return float4(o.rgb, o.a * Opacity);
}
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZEnable = false; ZWriteEnable = false; } }
