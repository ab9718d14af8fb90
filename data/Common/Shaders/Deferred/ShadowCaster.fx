// ShadowCaster: draws shadow casters from the light. Stores 1 - depth so that the cleared map
// (0) reads as the far plane; back faces only, which keeps lit faces clear of their own shadow.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
struct VSOut { float4 Pos : POSITION; float2 Depth : TEXCOORD0; };
VSOut VS(float3 pos : POSITION) {
  VSOut o;
  o.Pos = mul(float4(pos, 1), WorldViewProj);
  o.Depth = o.Pos.zw;
  return o;
}
float4 PS(float2 depth : TEXCOORD0) : COLOR0 { return float4(1 - depth.x / depth.y, 0, 0, 1); }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = CW; AlphaBlendEnable = false; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; } }
