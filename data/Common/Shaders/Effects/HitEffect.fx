// HitEffect: a burst that grows and fades while "Lerper" runs from 0 to 1.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float Lerper = 0;
float4 Color <string UIName = "Color";> = {1, 0.85, 0.3, 1};
struct VSIn { float3 Pos : POSITION; float2 Tex : TEXCOORD0; };
struct VSOut { float4 Pos : POSITION; float2 Tex : TEXCOORD0; };
VSOut VS(VSIn i) {
  VSOut o;
  o.Pos = mul(float4(i.Pos * (0.25 + Lerper), 1), WorldViewProj);
  o.Tex = i.Tex;
  return o;
}
float4 PS(float2 t : TEXCOORD0) : COLOR0 {
  float2 d = t * 2 - 1;
  float edge = saturate(1 - dot(d, d));
  return float4(Color.rgb, Color.a * (1 - Lerper) * (0.4 + 0.6 * edge));
}
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = One; ZWriteEnable = false; } }
